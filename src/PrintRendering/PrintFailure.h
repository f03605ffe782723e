#pragma once

#include <exception>
#include <string>

namespace quillop {

// Why a print request failed. Thrown by the operations that print, and carried as a value where a failure is
// recorded or reported.
class PrintFailure : public std::exception {
public:
    enum class Kind {
        tooLong,
        unknownPrinter,
        nothingToPrint,
        notConnected,
        refused,
        lostConnection,
        noCompletion,
        noPaper,
        stoppedByPrinter,
        lostRows,
    };

    static PrintFailure tooLong(int rows) { return PrintFailure(Kind::tooLong, rows, {}); }
    static PrintFailure unknownPrinter(std::string name) {
        return PrintFailure(Kind::unknownPrinter, 0, std::move(name));
    }
    explicit PrintFailure(Kind kind) : PrintFailure(kind, 0, {}) {}

    Kind kind() const { return kind_; }
    // The job's row count, for tooLong.
    int rows() const { return rows_; }
    // The printer the job asked for, for unknownPrinter.
    const std::string& printerName() const { return name_; }

    // The text the user sees.
    std::string message() const;
    // True when the fault lies with the job or its addressing: nothing reached a printer.
    bool isJobProblem() const;

    const char* what() const noexcept override { return what_.c_str(); }

    bool operator==(const PrintFailure& other) const {
        return kind_ == other.kind_ && rows_ == other.rows_ && name_ == other.name_;
    }

private:
    PrintFailure(Kind kind, int rows, std::string name);
    Kind kind_;
    int rows_;
    std::string name_;
    std::string what_;
};

} // namespace quillop
