#pragma once

#include <QUuid>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillop {

// The printers this computer keeps, in menu order (the first is the default), with the printers that other
// computers of the hub account keep, so that names stay unique across the account. Every rule about adding,
// naming, ordering and forgetting printers lives here; nothing here fails: refusals answer none or false.
class KeptPrinters {
public:
    // `virtual_` because `virtual` is a keyword.
    enum class Kind { bluetooth, virtual_ };

    struct Printer {
        // For a Bluetooth printer, the identifier of its peripheral.
        QUuid id;
        std::string name;
        // 0 to 100.
        int intensity = 100;
        Kind kind = Kind::bluetooth;

        bool isVirtual() const { return kind == Kind::virtual_; }
        bool operator==(const Printer&) const = default;
    };

    // A printer that another computer or board of the hub account keeps.
    struct Elsewhere {
        std::string name;
        // The computer or board that keeps it.
        std::string on;

        bool operator==(const Elsewhere&) const = default;
    };

    static constexpr int maxPrinters = 10;
    static constexpr int maxNameLength = 40;
    static constexpr std::string_view bluetoothBaseName = "Printer";
    static constexpr std::string_view virtualBaseName = "Virtual";

    const std::vector<Printer>& printers() const { return printers_; }
    const std::vector<Elsewhere>& elsewhere() const { return elsewhere_; }
    // Replaces the whole list; it is never stored.
    void setElsewhere(std::vector<Elsewhere> elsewhere) { elsewhere_ = std::move(elsewhere); }

    // Queries.
    std::optional<Printer> defaultPrinter() const;
    bool isDefault(const QUuid& id) const;
    std::optional<Printer> printer(const QUuid& id) const;
    bool contains(const QUuid& id) const;
    // The first printer whose name matches after cleaning, ignoring case: how a job addresses a printer by name.
    std::optional<Printer> printerNamed(std::string_view name) const;
    std::optional<Printer> virtualPrinter() const;
    std::vector<Printer> bluetoothPrinters() const;
    bool isFull() const;

    // Naming.
    // Collapses every run of white space to one blank and trims both ends.
    static std::string cleanName(std::string_view name);
    // Why `name` cannot be given to the printer `id`, or none when it can.
    std::optional<std::string> nameProblem(std::string_view name, const QUuid& id) const;
    // `base`, else `base` followed by a blank and 2, 3, ...: the first that no printer here or elsewhere carries.
    std::string uniqueName(std::string_view base) const;

    // Changes.
    // The kept printer with this id unchanged, else a new one at the end (first when only virtual printers are
    // kept, so that it becomes the default); none when the list is full.
    std::optional<Printer> addBluetooth(const QUuid& id, int intensity);
    // A new virtual printer at the end; none while one is kept, when the id is kept or the list is full.
    std::optional<Printer> addVirtual(const QUuid& id);
    // True when the printer now has the cleaned name.
    bool rename(const QUuid& id, std::string_view name);
    void setIntensity(const QUuid& id, int intensity);
    // Moves the printer to `index`, clamped to the list.
    void move(const QUuid& id, int index);
    void makeDefault(const QUuid& id) { move(id, 0); }
    void remove(const QUuid& id);

    // The stored form under "keptPrinters": {"printers":[{"id","name","intensity","kind"}, ...]}.
    std::string toJSON() const;
    // What a read of the stored form took (below).
    struct Read;
    // None when the text is not a readable stored form. Beyond the bounds above, reading applies none of the
    // rules: no name check, intensities as stored. A "defaultID" naming a kept printer moves it to the front.
    static std::optional<Read> read(std::string_view json);
    // The printers that `read` takes.
    static std::optional<KeptPrinters> fromJSON(std::string_view json);
    // A stored name as a read takes it: one whose cleaned form is longer than maxNameLength user-perceived
    // characters is cleaned and cut to that many, the most a rename stores; any other stays as stored.
    static std::string storedName(std::string_view name);

    bool operator==(const KeptPrinters&) const = default;

private:
    std::vector<Printer>::iterator find(const QUuid& id);
    std::vector<Printer>::const_iterator find(const QUuid& id) const;
    // Whether a printer here or elsewhere carries the name, compared cleaned and ignoring case.
    bool isNameTaken(std::string_view name) const;

    std::vector<Printer> printers_;
    std::vector<Elsewhere> elsewhere_;
};

// A damaged or foreign settings file may list any number of printers with names of any length, and each kept
// printer costs a connection, a queue and a row in every menu: a read takes the first maxPrinters printers
// stored, with their names bounded by `storedName`, and counts the printers after them in `passedOver` (the
// caller leaves those in the stored value).
struct KeptPrinters::Read {
    KeptPrinters kept;
    std::size_t passedOver = 0;
};

// "bluetooth" or "virtual".
std::string_view rawValue(KeptPrinters::Kind kind);

} // namespace quillop
