#pragma once

#include "PrintHistory/Picking.h"
#include "PrintHistory/PrintHistory.h"
#include "PrintHistory/UuidHash.h"
#include "PrintHub/CheckIn.h"
#include "PrintHub/HubDecision.h"
#include "PrintHub/HubEvent.h"
#include "PrintHub/HubLink.h"
#include "PrintHub/HubLinked.h"
#include "PrintHub/HubListedPrinter.h"
#include "PrintHub/HubNudges.h"
#include "PrintHub/HubOtherPrinter.h"
#include "PrintHub/HubPrint.h"
#include "PrintHub/HubPrinter.h"
#include "PrintHub/HubReading.h"
#include "PrintHub/HubTransport.h"
#include "PrintRendering/ImageComposition.h"
#include "PrintRendering/ImageFile.h"
#include "PrintRendering/PrintJob.h"
#include "PrintRendering/TextSize.h"
#include "PrintRendering/Tone.h"
#include "PrintServer/BonjourAdvertiser.h"
#include "PrintServer/HTTPRequest.h"
#include "PrintServer/HTTPResponse.h"
#include "PrintServer/HTTPServerState.h"
#include "PrintServer/PrinterReport.h"
#include "Quillop/Hub/HubLinkConfirmation.h"
#include "Quillop/Hub/HubNotifications.h"
#include "Quillop/Hub/HubTokens.h"
#include "Quillop/Hub/SystemWake.h"
#include "Quillop/Layers/FrameClock.h"
#include "Quillop/LocalServer/AirPrinter.h"
#include "Quillop/LocalServer/LocalServerRouter.h"
#include "Quillop/Model/AppPrinters.h"
#include "Quillop/Model/AppSettings.h"
#include "Quillop/Model/OpenedDocument.h"
#include "Quillop/Model/PasteContent.h"
#include "Quillop/Pins/Pins.h"
#include "Quillop/ScreenPaper/ScreenPaper.h"
#include "Quillop/Shell/LoginItem.h"
#include "Runtime/Clock.h"
#include "Runtime/Published.h"
#include "Runtime/WorkPool.h"

#include <QImage>
#include <QMimeData>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QUuid>
#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quillop {

class HTTPServer;
void stopHTTPServer(HTTPServer& server, std::function<void()> closed);
class HubAgent;
struct HubClient;
class Updates;

// What the print server's backends read of the printers without asking the main thread: the reports as the model
// last published them, on the main thread, at every change of the printers or of the simulation switch.
struct PublishedReports {
    // The default printer's report (with the list of printers); null only before the first publication.
    std::shared_ptr<const PrinterReport> defaultPrinter;
    // Each kept printer's, by its identifier (the UUID text).
    std::map<std::string, std::shared_ptr<const PrinterReport>> byPrinter;
};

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
    // The History page's selection.
    using HistoryPicking = Picking<QUuid, UuidHash>;

    static constexpr const char* defaultMarkdown = "# Shopping\n- [ ] Milk\n- [ ] Eggs\n- [ ] Bread";
    static constexpr int defaultPort = 8631;

    // Builds the collaborators in order and reads the settings; starts nothing. `clock` outlives the model.
    AppModel(Clock& clock, PrintersFactory printers, QObject* parent = nullptr);
    ~AppModel() override;

    // Wires the collaborators' callbacks, starts the printers, the server and the advertising. Once.
    void start();
    // Quits the application as QCoreApplication::quit does, the windows asked to close first; false when one kept
    // it running. The quit never waits for the port's clients: what waits for the port is dropped (dropPortWork),
    // the listener closes, and the decodings under way are told to stop.
    bool quit();
    // The part of the quit that any thread may do, ahead of the main thread's event loop (a termination signal may
    // come while the main thread is far behind the port's clients): the port's work that waits its turn is
    // dropped and the running work told to stop, and so is every call queued for the main thread, the prints and
    // questions of the port's clients that wait for it among them.
    static void dropPortWork();

    // Collaborators.
    AppPrinters& printers() const { return *printers_; }
    // The software updater, as the settings page binds to it.
    Updates& updates() const { return *updates_; }
    PrintHistory& history() const { return *history_; }
    ScreenPaper& screenPaper() const { return *screenPaper_; }
    Pins& pins() const { return *pins_; }
    AppSettings& settings() { return settings_; }
    // The clock of every wait the model and its windows make.
    Clock& clock() const { return clock_; }

    // Observable properties.
    Tab tab() const { return tab_; }
    void setTab(Tab tab);
    SettingsTab settingsTab() const { return settingsTab_; }
    void setSettingsTab(SettingsTab tab);
    // Not stored: empty at every start.
    const HistoryPicking& historyPicking() const { return historyPicking_; }
    void setHistoryPicking(HistoryPicking picking);
    const std::string& markdown() const { return *markdown_; }
    void setMarkdown(std::string markdown);
    // The text as typed in the Text page's editor: stored and told at once, as setMarkdown does, while the rows
    // follow at most once a frame, laid out off the main thread, and the settings once typing pauses for
    // typingPause (and at quit), so that a key costs little however long the text is.
    void typeMarkdown(std::string markdown);
    // Typing as a change: the `count` bytes at `at` of the text become `with`. Told only when that changes the
    // text. The text is changed where it is when nothing else holds it, else made anew in a spare one.
    void typeMarkdown(std::size_t at, std::size_t count, std::string_view with);
    // A string to make the next key's text in: a text typing replaced, once nothing else holds it, with the
    // memory it had. A long text in memory fresh at every key would cost a page fault for each page of it.
    std::string spareText();
    // Makes ready for typing into the text as it is now: room in it to grow, and spare texts of that size with
    // their memory touched, into which a key makes its text while a layout or a write holds the model's. At the
    // cost of that memory while the model lives, no key waits for fresh pages.
    void prepareTyping();
    // Does at once what typing left for later: lays out rows that lag the text and writes a text not yet written.
    void settleTyping();
    static constexpr Duration typingPause = std::chrono::seconds(1);
    TextSize textSize() const { return textSize_; }
    void setTextSize(TextSize size);
    bool hideChecked() const { return hideChecked_; }
    void setHideChecked(bool hide);
    const std::vector<Scanline>& textRows() const { return textRows_; }
    const ImageComposition& imageComposition() const { return imageComposition_; }
    // The Image page's controls, over the composition. Every set, equal or not, signals imageCompositionChanged
    // once; only the rotation is stored. A layout change the picture can't take shows why in the status line.
    HalftoneMethod method() const { return imageComposition_.tone().method; }
    void setMethod(HalftoneMethod method);
    const AsciiArt& ascii() const { return imageComposition_.tone().ascii; }
    void setAscii(AsciiArt ascii);
    // -1 to 1.
    double brightness() const { return imageComposition_.tone().brightness; }
    void setBrightness(double brightness);
    double contrast() const { return imageComposition_.tone().contrast; }
    void setContrast(double contrast);
    ImageAlignment alignment() const { return imageComposition_.alignment(); }
    void setAlignment(ImageAlignment alignment);
    ImageRotation rotation() const { return imageComposition_.rotation(); }
    void setRotation(ImageRotation rotation);
    bool lighterWhenHot() const { return lighterWhenHot_; }
    void setLighterWhenHot(bool on);
    const std::optional<QUuid>& printOn() const { return printOn_; }
    void setPrintOn(std::optional<QUuid> printer);
    bool simulate() const { return simulate_; }
    void setSimulate(bool on);
    // Mirrors the login item, read at start; setting it adds or removes the item when that differs, and on failure
    // says why in the status line and returns to what the item is.
    bool launchAtLogin() const { return launchAtLogin_; }
    void setLaunchAtLogin(bool on);
    // A word on the settings (a change that couldn't be saved, a settings file kept aside) stays until the user
    // clears the line or another error takes its place: a routine message leaves it. A failed save's goes once a
    // later save succeeds.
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
    // Pins a print to the desktop as a note, with the date it carries. Empty until the pins exist; the windows
    // offer pinning only while it is set.
    std::function<void(PrintJob, Date)> pinToDesktop;

    // Stops a replaced server and calls `closed` once its listener is closed. Tests hold a stop here to show that
    // the next server waits for it.
    std::function<void(HTTPServer&, std::function<void()> closed)> stopServer =
        [](HTTPServer& server, std::function<void()> closed) { stopHTTPServer(server, std::move(closed)); };

    // Compose.
    // The Text page's rows stop a line past this many, however long the text: plainly too long to print, yet
    // laid out at once.
    static constexpr int textRowLimit = 16000;
    void renderTextRows();
    std::shared_ptr<AppPrinter> printerToPrintOn() const;
    // The Print command: the page shown, when it has rows and the printer to print on can take them.
    QCoro::Task<> printCurrentPage();
    QCoro::Task<> printText();
    QCoro::Task<> printImage();
    // A recorded print again: on `printer`, else where it went when that printer is still kept, else on the
    // default printer.
    QCoro::Task<> printAgain(HistoryEntry entry, std::shared_ptr<AppPrinter> printer);
    void pinEntry(const HistoryEntry& entry);
    void resetAdjustments();
    void removePicture();
    // A file opened, pasted or dropped: a text becomes the Text page's markdown, a picture goes to the Image
    // page. False when the file was not taken; a file that is neither says so in the status line. It is read and
    // decoded off the main thread (OpenedDocument), and only when it is a regular file.
    QCoro::Task<bool> openDocument(QUrl url);
    void loadPicture(QImage picture, std::string name, bool photo);

    // Pastes. Each starts with beginPaste, which makes every paste before it stale (what a stale paste brings is
    // dropped) and takes what an earlier paste said off the status line.
    std::uint64_t beginPaste();
    bool isLatestPaste(std::uint64_t paste) const { return paste == pastes_; }
    // A paste of its own of the first file, else a picture, else a text of a clipboard that Qt reads; false when
    // none is there.
    QCoro::Task<bool> pastePasteboard(const QMimeData& data);
    // What the paste `paste` found: a file is opened, a picture taken as "Pasted image" (or why it was refused said
    // in the status line), a text taken; false when nothing was taken, and for a stale paste.
    QCoro::Task<bool> takePaste(std::uint64_t paste, PasteContent content);
    // The paste `paste` has nothing to take: the status line says why, and nothing else changes.
    void pasteFailed(std::uint64_t paste, PasteFailure failure);
    // Asks for a picture or a text file without blocking the windows; a chosen file is opened and the main
    // window brought forward.
    void chooseFile();

    // Print dispatch: every print ends here. Sets the status line; throws the failure on. On the main thread, like
    // every operation of the model; the server's and the hub's threads come here through callOn.
    QCoro::Task<PrintOutcome> print(PrintJob job);
    bool canPrint(const AppPrinter* printer) const;
    QCoro::Task<> printPrinterSlip(std::shared_ptr<AppPrinter> printer);
    // The slip's markdown for a printer on this computer.
    static std::string printerSlipText(const std::string& owner, const std::string& printerName,
                                       const std::string& computerName);
    // "12 mm": the paper length, rounded halves away from zero.
    static std::string lengthText(std::size_t rows);

    // Print backend.
    // The report of the named printer, or of the default printer, after asking every Bluetooth printer for a
    // status that is more than a few seconds old (the reply shows in the next report).
    std::optional<PrinterReport> printBackendStatus(const std::optional<std::string>& printer) const;
    std::optional<PrinterReport> printerReport(const std::optional<std::string>& printer) const;
    PrinterReport printerReading(AppPrinter& printer) const;
    void refreshPrinterStatuses() const;
    // The reports as last published; shared with the backends, which read them on the server's threads.
    const std::shared_ptr<Published<PublishedReports>>& publishedReports() const { return publishedReports_; }

    // Local server and AirPrint queues.
    void restartServer();
    // At quit: the port takes no more connections, the prints that wait their turn are dropped, and the
    // decodings under way are told to stop.
    void stopServing();
    std::vector<AirPrinter> buildAirPrinters();
    const std::vector<AirPrinter>& airPrinters() const { return airPrinters_; }
    std::vector<std::string> advertisedAirPrintNames() const;
    std::string localBaseURL() const;
    int serverGeneration() const { return serverGeneration_; }
    void onServerState(const HTTPServerState& state, int generation);

    // This computer's name, as the printer slip shows it.
    static std::string computerName();

signals:
    // The printers read differently: the kept list, a printer's state, status, name or intensity, the Bluetooth
    // state, the adding state or the log changed. Raised once on the event loop's next turn, however many of these
    // one change brought; a print's rows raise nothing.
    void printersChanged();
    void tabChanged();
    void settingsTabChanged();
    void historyPickingChanged();
    void markdownChanged();
    void textSizeChanged();
    void hideCheckedChanged();
    void textRowsChanged();
    void imageCompositionChanged();
    void lighterWhenHotChanged();
    void printOnChanged();
    void simulateChanged();
    void launchAtLoginChanged();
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
    // Prints from the windows: the status line tells the outcome, so the failure goes no further.
    QCoro::Task<> printReported(PrintJob job);
    // The printer a compose page names in its job: none for the default printer.
    std::optional<std::string> composePrinter() const;
    void setTextRows(std::vector<Scanline> rows);
    // The Text page's rows of a text at a size.
    static std::vector<Scanline> textRowsOf(const std::string& markdown, TextSize size, bool hideChecked);
    // Typing: the rows laid out on the render thread at most once a frame, the text written after a pause.
    void renderTypedSoon();
    void renderTyped();
    void typedRowsReady(std::uint64_t generation, std::vector<Scanline> rows);
    // A key's text is the model's: the previous one is kept to be written over, the rows and the write follow.
    void typed(std::shared_ptr<const std::string> replaced);
    // The text typed and not yet written, on the write thread once typing pauses, or at once.
    void writeTyped();
    void typedWritten(const SettingsFile::Written& written);
    void writeTypedNow();
    // Changes one field of the composition's tone.
    void editTone(const std::function<void(Tone&)>& edit);
    // Shows the composition's problem after a layout change.
    void checkComposition();
    // Takes what a file opened, dropped or pasted (`pasted`) held.
    bool takeOpened(OpenedDocument opened, bool pasted);
    // A file chosen in the open dialog, then the window with the page that took it, or with the status line that
    // says why not.
    QCoro::Task<> openChosen(QUrl url);
    // The status line says `message` for the latest paste.
    void sayForPaste(Message message);
    void printersUpdated();
    void publishReports();
    void setServerState(HTTPServerState state);
    void setIsAdvertising(bool on);
    void serverClosed();
    void stopAdvertising();
    std::optional<ServedQueue> serveQueue(const AirPrinter& queue);
    BonjourAdvertiser::TXTItems queueTXT(const AirPrinter& queue, const std::string& adminURL) const;
    PaperActions paperActions();
    // Pins a print through the desktop pins; false, with the status line telling, when it couldn't be stored.
    bool pinPrint(PrintJob job, Date date, std::optional<ScreenPoint> anchor, std::optional<Screen> screen);

    Clock& clock_;
    AppSettings settings_;
    std::unique_ptr<Updates> updates_;
    std::unique_ptr<PrintHistory> history_;
    // The frame clock of everything that moves on screen, on the model's clock; it outlives the screen paper.
    std::unique_ptr<FrameClock> frames_;
    std::unique_ptr<ScreenPaper> screenPaper_;
    std::unique_ptr<Pins> pins_;

    Tab tab_ = Tab::text;
    SettingsTab settingsTab_ = SettingsTab::general;
    HistoryPicking historyPicking_;
    // Not changed while anything but the model holds it: a layout or a write on another thread holds the text it
    // was given for as long as it needs it. Made as std::string (never const), so that a key changes it where it
    // is when only the model holds it, and a text a key replaced can be written over once nothing holds it.
    std::shared_ptr<const std::string> markdown_ = std::make_shared<std::string>();
    // The texts typing replaced, kept for their memory: a layout and a write may each hold one while a key comes.
    std::vector<std::shared_ptr<const std::string>> replaced_;
    TextSize textSize_ = TextSize::medium;
    bool hideChecked_ = false;
    std::vector<Scanline> textRows_;
    // Typing's rows: laid out one text at a time on a thread of their own. A result counts only when no text was
    // laid out after the one it was made from.
    WorkPool typingRenders_{1};
    TimerHandle typedRender_;
    TimerHandle typedWrite_;
    std::uint64_t rowsGeneration_ = 0;
    Instant typedRenderStarted_{};
    // The rows are of an older text than markdown_; a layout on the render thread.
    bool rowsLag_ = false;
    bool typedInFlight_ = false;
    bool typedUnwritten_ = false;
    // Typing's writes of the settings, one at a time on a thread of their own: a long text takes long to write.
    WorkPool typedWrites_{1};
    int typedWriting_ = 0;
    ImageComposition imageComposition_;
    bool lighterWhenHot_ = true;
    int intensity_ = 100;
    std::unique_ptr<AppPrinters> printers_;
    // A printersChanged is on its way.
    bool printersChangePending_ = false;
    std::shared_ptr<Published<PublishedReports>> publishedReports_ = std::make_shared<Published<PublishedReports>>();
    std::optional<QUuid> printOn_;
    bool simulate_ = false;
    LoginItem loginItem_;
    bool launchAtLogin_ = false;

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
    // What the status line tells of the settings, if that is what it shows.
    enum class SettingsNotice { none, keptAside, saveFailed };
    SettingsNotice settingsNotice_ = SettingsNotice::none;
    void showSettingsNotice(SettingsNotice notice, std::string text);
    // The pastes begun so far, and what the latest one that said something said.
    std::uint64_t pastes_ = 0;
    std::optional<Message> pasteSaid_;
    // The hub
public:
    // The hub and the person this computer is linked to; kept as JSON under "hubAccount".
    struct HubAccount {
        std::string hub;
        HubLinked::Person person;
        bool operator==(const HubAccount&) const = default;
        std::string toJson() const;
        static std::optional<HubAccount> fromJson(const std::string& text);
    };
    struct HubStatus {
        struct Idle {
            bool operator==(const Idle&) const = default;
        };
        struct Linking {
            bool operator==(const Linking&) const = default;
        };
        // The time of the agent's last report and its result, a failed check-in included.
        struct CheckedIn {
            Date at;
            CheckIn result;
            bool operator==(const CheckedIn&) const = default;
        };
        struct Problem {
            std::string text;
            bool operator==(const Problem&) const = default;
        };
        std::variant<Idle, Linking, CheckedIn, Problem> state;
        bool operator==(const HubStatus&) const = default;
    };
    // What the hub link uses of the system. Left empty, each is the application's own; tests set theirs
    // before start().
    struct HubServices {
        std::shared_ptr<HubTokens> tokens;
        std::shared_ptr<HubLinkConfirmation> confirmation;
        std::shared_ptr<HubTransport> transport;
        std::unique_ptr<HubNotifications> notifications;
        std::function<std::shared_ptr<HubNudges>(const HubLinked::MQTT&)> makeNudges;
        std::function<void(const std::string& url)> openURL;
        std::function<std::optional<std::string>()> hostName;
        // False runs the agent on the main thread (tests on the virtual clock).
        bool agentOnOwnThread = true;
    };
    void setHubServices(HubServices services);

    const std::optional<HubAccount>& hubAccount() const { return hubAccount_; }
    void setHubAccount(std::optional<HubAccount> account);
    const HubStatus& hubStatus() const { return hubStatus_; }
    bool hubListening() const { return hubListening_; }
    const std::vector<HubPrint>& hubWaiting() const { return hubWaiting_; }
    const std::vector<HubOtherPrinter>& hubOtherPrinters() const { return hubOtherPrinters_; }
    bool hasHubAgent() const { return hubAgent_ != nullptr; }
    HubNotifications& notifications() const { return *notifications_; }

    QCoro::Task<> startHub();
    // A URL this computer was asked to open.
    void linkHub(const std::string& url);
    QCoro::Task<> completeLink(HubLink link);
    QCoro::Task<> unlinkHub();
    QCoro::Task<> stopHub();
    void stopAgent();
    QCoro::Task<> hubMoved(std::string to);
    QCoro::Task<> hubCheckIn(CheckIn checkIn);
    void hubListeningChanged(bool listening);
    QCoro::Task<> hubEvent(HubEvent event);
    QCoro::Task<> decideHubPrint(std::string id, HubDecision decision);
    void openHubInbox();
    // The hub site, where a person links a computer from its settings: the stored "hubSiteURL" when it is a hub
    // address, else the built-in one.
    static constexpr const char* defaultHubSite = "https://hub.quillop.app";
    std::string hubSiteURL() const;
    // The hub site's settings page, in the browser.
    void openHubSettings();
    // Cuts the running agent's wait short so that it checks in now; nothing without an agent.
    void nudgeHub();
    void didWake();
    std::shared_ptr<HubNudges> makeHubNudges(const HubLinked::MQTT& settings) const;
    static std::string appVersionText();

    // The hub agent's printer.
    std::vector<HubListedPrinter> hubPrintersReport() const;
    HubPrinterState hubPrinterState(const std::optional<std::string>& printerId) const;
    void reportPrinterStatus(AppPrinter& printer);
    std::string installIdentifier();

signals:
    void hubAccountChanged();
    void hubStatusChanged();
    void hubListeningSwitched();
    void hubWaitingChanged();
    void hubOtherPrintersChanged();

private:
    void initHub();
    // Ends the hub agent with the model, quietly (nothing is reported to a model that is going).
    void endHub();
    void startHubWiring();
    void setHubStatus(HubStatus status);
    void setHubListening(bool listening);
    void setHubWaiting(std::vector<HubPrint> waiting);
    void setHubOtherPrinters(std::vector<HubOtherPrinter> printers);
    std::optional<HubReading> hubReading(AppPrinter& printer) const;
    HubClient hubClient(const std::string& hub, std::optional<std::string> token) const;
    // Reports of an agent that is no longer the current one change nothing.
    bool isCurrentAgent(std::uint64_t generation) const { return hubAgent_ && generation == hubAgentGeneration_; }
    static QCoro::Task<> agentCheckIn(QPointer<AppModel> model, std::uint64_t generation, CheckIn checkIn);
    static QCoro::Task<> agentListening(QPointer<AppModel> model, std::uint64_t generation, bool listening);
    static QCoro::Task<> agentEvent(QPointer<AppModel> model, std::uint64_t generation, HubEvent event);

    HubServices hub_;
    std::unique_ptr<HubNotifications> notifications_;
    std::unique_ptr<SystemWake> wake_;
    std::optional<HubAccount> hubAccount_;
    HubStatus hubStatus_;
    bool hubListening_ = false;
    std::vector<HubPrint> hubWaiting_;
    std::vector<HubOtherPrinter> hubOtherPrinters_;
    std::shared_ptr<HubAgent> hubAgent_;
    std::uint64_t hubAgentGeneration_ = 0;
    std::uint64_t hubAgentsMade_ = 0;
    // A start is reading the token: a second one waits for nothing and makes no second agent.
    bool hubStarting_ = false;
    std::map<QUuid, HubReading::Shown> shownToHub_;
    // When each Bluetooth printer's last status arrived: the age of the reading the hub is told.
    std::map<QUuid, Date> statusDates_;
};

} // namespace quillop
