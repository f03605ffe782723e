#pragma once

#include "PrintHistory/PrintHistory.h"
#include "PrintRendering/ImageComposition.h"
#include "PrintRendering/PrintJob.h"
#include "PrintRendering/TextSize.h"
#include "PrintRendering/Tone.h"
#include "PrintServer/BonjourAdvertiser.h"
#include "PrintServer/HTTPRequest.h"
#include "PrintServer/HTTPResponse.h"
#include "PrintServer/HTTPServerState.h"
#include "PrintServer/PrinterReport.h"
#include "Quillop/AirPrinter.h"
#include "Quillop/AppPrinters.h"
#include "Quillop/AppSettings.h"
#include "Quillop/LocalServerRouter.h"
#include "Quillop/ScreenPaper.h"
#include "Runtime/Clock.h"

#include <QObject>
#include <QUuid>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillop {

class HTTPServer;
void stopHTTPServer(HTTPServer& server, std::function<void()> closed);

// The application's one central object: it owns the long-lived services, holds the state that the windows, the
// tray item and the print server's backends read, and keeps the user's settings, writing each change through at
// once. Lives on the main thread. Each observable property has a change signal that fires only when the value
// changes; the setter's write-back and follow-up work run on every assignment, equal or not.
class AppModel final : public QObject {
    Q_OBJECT
public:
    enum class Tab { text, image, history, settings };
    enum class SettingsTab { general, printers, airPrint, http, hub };

    // The status line: print outcomes and the errors of user actions.
    struct Message {
        std::string text;
        bool isError = false;
        bool operator==(const Message&) const = default;
    };

    // Makes the printer manager from the lighter-when-hot flag and the intensity read at start-up.
    using PrintersFactory = std::function<std::unique_ptr<AppPrinters>(AppSettings&, bool lighterWhenHot, int)>;

    static constexpr const char* defaultMarkdown = "# Shopping\n- [ ] Milk\n- [ ] Eggs\n- [ ] Bread";
    static constexpr int defaultPort = 8631;

    // Builds the collaborators in order and reads the settings; starts nothing. `clock` outlives the model.
    AppModel(Clock& clock, PrintersFactory printers, QObject* parent = nullptr);
    ~AppModel() override;

    // Wires the collaborators' callbacks, starts the printers, the server and the advertising. Once.
    void start();

    // Collaborators.
    AppPrinters& printers() const { return *printers_; }
    PrintHistory& history() const { return *history_; }
    ScreenPaper& screenPaper() const { return *screenPaper_; }
    AppSettings& settings() { return settings_; }

    // Observable properties.
    Tab tab() const { return tab_; }
    void setTab(Tab tab);
    SettingsTab settingsTab() const { return settingsTab_; }
    void setSettingsTab(SettingsTab tab);
    const std::string& markdown() const { return markdown_; }
    void setMarkdown(std::string markdown);
    TextSize textSize() const { return textSize_; }
    void setTextSize(TextSize size);
    bool hideChecked() const { return hideChecked_; }
    void setHideChecked(bool hide);
    const std::vector<Scanline>& textRows() const { return textRows_; }
    const ImageComposition& imageComposition() const { return imageComposition_; }
    ImageRotation rotation() const { return imageComposition_.rotation(); }
    void setRotation(ImageRotation rotation);
    bool lighterWhenHot() const { return lighterWhenHot_; }
    void setLighterWhenHot(bool on);
    const std::optional<QUuid>& printOn() const { return printOn_; }
    void setPrintOn(std::optional<QUuid> printer);
    bool simulate() const { return simulate_; }
    void setSimulate(bool on);
    const std::optional<Message>& message() const { return message_; }
    void setMessage(std::optional<Message> message);

    // Server and AirPrint.
    bool serverEnabled() const { return serverEnabled_; }
    void setServerEnabled(bool on);
    int serverPort() const { return serverPort_; }
    void setServerPort(int port);
    bool airPrintEnabled() const { return airPrintEnabled_; }
    void setAirPrintEnabled(bool on);
    const Tone& airPrintTone() const { return airPrintTone_; }
    void setAirPrintTone(Tone tone);
    const std::string& airPrintName() const { return airPrintName_; }
    void setAirPrintName(std::string name);
    const HTTPServerState& serverState() const { return serverState_; }
    bool isAdvertising() const { return isAdvertising_; }

    // The name of the person the hub account is linked to; the hub link answers it once it exists.
    std::function<std::optional<std::string>()> linkedPersonName = [] { return std::optional<std::string>(); };
    // Brings up the main window; does nothing until the window exists.
    std::function<void()> openWindow = [] {};
    // Hub seams, set by the hub link once it exists; until then a ready printer, a change in the kept printers and
    // a status reply reach no hub. `nudgeHub` asks the hub agent to check in at once; `reportPrinterStatus` passes
    // a printer's status reply on to the hub.
    std::function<void()> nudgeHub = [] {};
    std::function<void(AppPrinter&)> reportPrinterStatus = [](AppPrinter&) {};

    // Stops a replaced server and calls `closed` once its listener is closed. Tests hold a stop here to show that
    // the next server waits for it.
    std::function<void(HTTPServer&, std::function<void()> closed)> stopServer =
        [](HTTPServer& server, std::function<void()> closed) { stopHTTPServer(server, std::move(closed)); };

    // Compose.
    void renderTextRows();
    std::shared_ptr<AppPrinter> printerToPrintOn() const;

    // Print dispatch: every print ends here. Sets the status line; throws the failure on.
    QCoro::Task<PrintOutcome> print(PrintJob job);
    bool canPrint(const AppPrinter* printer) const;
    QCoro::Task<> printPrinterSlip(std::shared_ptr<AppPrinter> printer);
    // The slip's markdown for a printer on this computer.
    static std::string printerSlipText(const std::string& owner, const std::string& printerName,
                                       const std::string& computerName);
    // "12 mm": the paper length, rounded halves away from zero.
    static std::string lengthText(std::size_t rows);

    // Print backend.
    std::optional<PrinterReport> printBackendStatus(const std::optional<std::string>& printer) const;
    PrinterReport printerReading(AppPrinter& printer) const;

    // Local server and AirPrint queues.
    void restartServer();
    std::vector<AirPrinter> buildAirPrinters();
    const std::vector<AirPrinter>& airPrinters() const { return airPrinters_; }
    std::vector<std::string> advertisedAirPrintNames() const;
    std::string localBaseURL() const;
    int serverGeneration() const { return serverGeneration_; }
    void onServerState(const HTTPServerState& state, int generation);

    // This computer's name, as the printer slip shows it.
    static std::string computerName();

signals:
    void tabChanged();
    void settingsTabChanged();
    void markdownChanged();
    void textSizeChanged();
    void hideCheckedChanged();
    void textRowsChanged();
    void imageCompositionChanged();
    void lighterWhenHotChanged();
    void printOnChanged();
    void simulateChanged();
    void messageChanged();
    void serverEnabledChanged();
    void serverPortChanged();
    void airPrintEnabledChanged();
    void airPrintToneChanged();
    void airPrintNameChanged();
    void serverStateChanged();
    void isAdvertisingChanged();

private:
    void readSettings();
    void setTextRows(std::vector<Scanline> rows);
    void setServerState(HTTPServerState state);
    void setIsAdvertising(bool on);
    void serverClosed();
    void stopAdvertising();
    std::optional<ServedQueue> serveQueue(const AirPrinter& queue);
    BonjourAdvertiser::TXTItems queueTXT(const AirPrinter& queue, const std::string& adminURL) const;
    PaperActions paperActions();

    Clock& clock_;
    AppSettings settings_;
    std::unique_ptr<PrintHistory> history_;
    std::unique_ptr<ScreenPaper> screenPaper_;

    Tab tab_ = Tab::text;
    SettingsTab settingsTab_ = SettingsTab::general;
    std::string markdown_;
    TextSize textSize_ = TextSize::medium;
    bool hideChecked_ = false;
    std::vector<Scanline> textRows_;
    ImageComposition imageComposition_;
    bool lighterWhenHot_ = true;
    int intensity_ = 100;
    std::unique_ptr<AppPrinters> printers_;
    std::optional<QUuid> printOn_;
    bool simulate_ = false;

    bool serverEnabled_ = false;
    int serverPort_ = defaultPort;
    bool airPrintEnabled_ = true;
    Tone airPrintTone_ = Tone::standard();
    std::string airPrintName_ = "Quillop";
    HTTPServerState serverState_ = HTTPServerState::stopped();
    bool isAdvertising_ = false;

    std::unique_ptr<HTTPServer> server_;
    int serverGeneration_ = 0;
    std::vector<std::unique_ptr<BonjourAdvertiser>> advertisers_;
    std::vector<AirPrinter> airPrinters_;
    // Servers that were told to stop and have not yet closed their listeners.
    int closingServers_ = 0;
    // The current server waits for them before it starts.
    bool serverWaiting_ = false;
    // The paths of the queues the current server serves; only these are advertised.
    std::vector<std::string> servedPaths_;
    bool started_ = false;

    std::optional<Message> message_;
};

} // namespace quillop
