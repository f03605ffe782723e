#include "Quillop/Model/AppModel.h"

#include "PrintRendering/ImageFilePlacement.h"
#include "PrintRendering/MarkdownLayout.h"
#include "PrintRendering/ToneJson.h"
#include "PrintServer/HTTPServer.h"
#include "PrinterProtocol/UUIDText.h"
#include "Quillop/Model/AppVersion.h"
#include "Quillop/Shell/Updates.h"
#include "Runtime/Contract.h"
#include "Runtime/FileWriting.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

namespace quillop {

namespace {

QString dataFolder(const char* name) {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Quillop/" + name;
}

// The picture composition the Image page starts with: centred, threshold, no adjustment, no frame.
ImageComposition startingComposition(ImageRotation rotation) {
    Tone tone = Tone::standard();
    tone.method = HalftoneMethod::threshold;
    return ImageComposition(ImageAlignment::center, rotation, tone, FrameStyle::none);
}

// The status line's words for a damaged settings file kept aside.
std::string keptAsideText(const SettingsFile::KeptAside& kept) {
    const QString name = QFileInfo(kept.path).fileName();
    if (kept.why == SettingsFile::KeptAside::Why::readsBackOtherwise)
        return ("The settings file was damaged (its settings didn't read back as they were written) and was kept "
                "aside as " +
                name + ".")
            .toStdString();
    const QString size = QLocale().formattedDataSize(kept.bytes, 0, QLocale::DataSizeSIFormat);
    return ("The settings file was too large (" + size + ") and was kept aside as " + name + ".").toStdString();
}

// Stores a value, telling observers only when it changed.
template <typename T, typename Signal> void store(AppModel* model, T& field, T value, Signal changed) {
    if (field == value) {
        field = std::move(value);
        return;
    }
    field = std::move(value);
    emit(model->*changed)();
}

} // namespace

AppModel::AppModel(Clock& clock, PrintersFactory makePrinters, QObject* parent)
    : QObject(parent), clock_(clock), imageComposition_(startingComposition(ImageRotation::none)),
      loginItem_(QCoreApplication::applicationFilePath()) {
    // What writes killed before their end left in the application's folders goes before anything of this start
    // is written there; only what is older than the start, as another Quillop (without a session bus to find it
    // by) could be writing the rest.
    const timespec start = fileClockNow();
    for (const QString& folder :
         {QFileInfo(AppSettings::filePath()).absolutePath(), dataFolder("History"), dataFolder("Pins")})
        removeLeftoverTemporaries(folder, start);
    // A choice that could not be written lasts only until the application ends: the user is told, whichever
    // part of the application wrote it, until a later save writes it after all.
    settings_.store().onFailure = [this](const std::string& reason) {
        showSettingsNotice(SettingsNotice::saveFailed, "Couldn't save the settings: " + reason + ".");
    };
    settings_.store().onSaved = [this] {
        if (settingsNotice_ != SettingsNotice::saveFailed) return;
        settingsNotice_ = SettingsNotice::none;
        setMessage(std::nullopt);
    };
    // A damaged settings file is kept aside as it read the settings, or at a sync that found it.
    settings_.store().onKeptAside = [this](const SettingsFile::KeptAside& kept) {
        showSettingsNotice(SettingsNotice::keptAside, keptAsideText(kept));
    };
    if (const std::optional<SettingsFile::KeptAside> kept = settings_.store().keptAside())
        settings_.store().onKeptAside(*kept);
    // The updater first of all, so that it runs from the start; then the pins after the screen paper; the hub's
    // approval notifications last, once they exist.
    updates_ = std::make_unique<Updates>(clock_, settings_, buildVersion(), buildNumber());
    history_ = std::make_unique<PrintHistory>(dataFolder("History"), clock_);
    frames_ = std::make_unique<FrameClock>(clock_, FrameClock::displayInterval());
    screenPaper_ = std::make_unique<ScreenPaper>(clock_, *frames_);
    pins_ = std::make_unique<Pins>(dataFolder("Pins"), *frames_);
    readSettings();
    printers_ = makePrinters(settings_, lighterWhenHot_, intensity_);
    QUILLOP_REQUIRE(printers_ != nullptr, "the printer manager factory made no manager");
    printers_->onUpdate = [this] { printersUpdated(); };

    printOn_ = parsed(settings_.text("printOn"), uuidFromText);
    simulate_ = settings_.boolean("simulate").value_or(false);
    launchAtLogin_ = loginItem_.isEnabled();
    serverEnabled_ = settings_.boolean("serverEnabled").value_or(false);
    serverPort_ = settings_.integer("serverPort").value_or(defaultPort);
    airPrintEnabled_ = settings_.boolean("airPrintEnabled").value_or(true);
    airPrintName_ = sanitizeAirPrintName(settings_.text("airPrintName").value_or(""));
    if (const auto stored = settings_.text("airPrintTone")) {
        const auto decoded = toneFromJson(*stored);
        if (const auto* tone = std::get_if<Tone>(&decoded)) airPrintTone_ = *tone;
    }
    // The approval notifications, and the hub account read through its setter.
    initHub();
    renderTextRows();
    publishReports();
    // A quit never loses what was typed, and never waits for the port's work.
    if (auto* application = QCoreApplication::instance()) {
        connect(application, &QCoreApplication::aboutToQuit, this, &AppModel::writeTypedNow);
        connect(application, &QCoreApplication::aboutToQuit, this, &AppModel::stopServing);
    }
}

AppModel::~AppModel() {
    typingRenders_.waitForDone();
    writeTypedNow();
    endHub();
}

void AppModel::readSettings() {
    markdown_ = std::make_shared<std::string>(settings_.text("markdown").value_or(defaultMarkdown));
    textSize_ = parsed(settings_.text("textSize"), textSizeFromRaw).value_or(TextSize::medium);
    hideChecked_ = settings_.boolean("hideChecked").value_or(false);
    const ImageRotation rotation =
        parsed(settings_.text("imageRotation"), imageRotationFromRaw).value_or(ImageRotation::none);
    imageComposition_ = startingComposition(rotation);
    lighterWhenHot_ = settings_.boolean("lighterWhenHot").value_or(true);
    intensity_ = settings_.integer("intensity").value_or(100);
}

void AppModel::setTab(Tab tab) {
    store(this, tab_, tab, &AppModel::tabChanged);
}

void AppModel::setSettingsTab(SettingsTab tab) {
    store(this, settingsTab_, tab, &AppModel::settingsTabChanged);
}

void AppModel::setHistoryPicking(HistoryPicking picking) {
    store(this, historyPicking_, std::move(picking), &AppModel::historyPickingChanged);
}

void AppModel::setMarkdown(std::string markdown) {
    const bool changed = markdown != *markdown_;
    markdown_ = std::make_shared<std::string>(std::move(markdown));
    if (changed) emit markdownChanged();
    // Written through at once, which also writes what typing had not yet written, after a write of typing on its
    // way, which would otherwise put an older text over this one.
    typedWrite_.cancel();
    typedWrites_.waitForDone();
    typedUnwritten_ = false;
    settings_.setText("markdown", *markdown_);
    renderTextRows();
}

void AppModel::setTextSize(TextSize size) {
    store(this, textSize_, size, &AppModel::textSizeChanged);
    settings_.setText("textSize", std::string(rawValue(size)));
    renderTextRows();
}

void AppModel::setHideChecked(bool hide) {
    store(this, hideChecked_, hide, &AppModel::hideCheckedChanged);
    settings_.setBoolean("hideChecked", hide);
    renderTextRows();
}

void AppModel::setTextRows(std::vector<Scanline> rows) {
    store(this, textRows_, std::move(rows), &AppModel::textRowsChanged);
}

void AppModel::editTone(const std::function<void(Tone&)>& edit) {
    Tone tone = imageComposition_.tone();
    edit(tone);
    imageComposition_.setTone(tone);
    emit imageCompositionChanged();
}

void AppModel::setMethod(HalftoneMethod method) {
    editTone([&](Tone& tone) { tone.method = method; });
}

void AppModel::setAscii(AsciiArt ascii) {
    editTone([&](Tone& tone) { tone.ascii = std::move(ascii); });
}

void AppModel::setBrightness(double brightness) {
    editTone([&](Tone& tone) { tone.brightness = brightness; });
}

void AppModel::setContrast(double contrast) {
    editTone([&](Tone& tone) { tone.contrast = contrast; });
}

void AppModel::checkComposition() {
    if (imageComposition_.problem()) setMessage(Message{"That image is too tall to print.", true});
}

void AppModel::setAlignment(ImageAlignment alignment) {
    imageComposition_.setAlignment(alignment);
    emit imageCompositionChanged();
    checkComposition();
}

void AppModel::setRotation(ImageRotation rotation) {
    imageComposition_.setRotation(rotation);
    emit imageCompositionChanged();
    settings_.setText("imageRotation", std::string(rawValue(rotation)));
    checkComposition();
}

void AppModel::setLighterWhenHot(bool on) {
    store(this, lighterWhenHot_, on, &AppModel::lighterWhenHotChanged);
    settings_.setBoolean("lighterWhenHot", on);
    printers_->setLighterWhenHot(on);
}

void AppModel::setPrintOn(std::optional<QUuid> printer) {
    store(this, printOn_, printer, &AppModel::printOnChanged);
    if (printer)
        settings_.setText("printOn", uuidText(*printer));
    else
        settings_.remove("printOn");
}

void AppModel::setSimulate(bool on) {
    store(this, simulate_, on, &AppModel::simulateChanged);
    publishReports();
    settings_.setBoolean("simulate", on);
}

void AppModel::setLaunchAtLogin(bool on) {
    store(this, launchAtLogin_, on, &AppModel::launchAtLoginChanged);
    const bool live = loginItem_.isEnabled();
    if (on == live) return;
    if (const auto failure = on ? loginItem_.enable() : loginItem_.disable()) {
        setMessage(Message{"Couldn't change Launch at Login: " + *failure, true});
        setLaunchAtLogin(loginItem_.isEnabled());
    }
}

void AppModel::setMessage(std::optional<Message> message) {
    // "Printed …" over a word on the settings would hide it for good: the user may not look before it comes.
    if (settingsNotice_ != SettingsNotice::none && message && !message->isError) return;
    settingsNotice_ = SettingsNotice::none;
    store(this, message_, std::move(message), &AppModel::messageChanged);
}

void AppModel::showSettingsNotice(SettingsNotice notice, std::string text) {
    setMessage(Message{std::move(text), true});
    settingsNotice_ = notice;
}

void AppModel::setServerEnabled(bool on) {
    store(this, serverEnabled_, on, &AppModel::serverEnabledChanged);
    settings_.setBoolean("serverEnabled", on);
    restartServer();
}

void AppModel::setServerPort(int port) {
    store(this, serverPort_, port, &AppModel::serverPortChanged);
    settings_.setInteger("serverPort", port);
    restartServer();
}

void AppModel::setAirPrintEnabled(bool on) {
    store(this, airPrintEnabled_, on, &AppModel::airPrintEnabledChanged);
    settings_.setBoolean("airPrintEnabled", on);
    restartServer();
}

void AppModel::setAirPrintTone(Tone tone) {
    store(this, airPrintTone_, tone, &AppModel::airPrintToneChanged);
    // The queues ask for the tone at each job: no restart.
    settings_.setText("airPrintTone", toneToJson(airPrintTone_));
}

void AppModel::setAirPrintName(std::string name) {
    // Cleaned before it is compared or shown: a name that cleans down to the current one changes nothing.
    std::string cleaned = sanitizeAirPrintName(name);
    const bool changed = cleaned != airPrintName_;
    store(this, airPrintName_, std::move(cleaned), &AppModel::airPrintNameChanged);
    if (!changed) return;
    settings_.setText("airPrintName", airPrintName_);
    restartServer();
}

void AppModel::setServerState(HTTPServerState state) {
    store(this, serverState_, std::move(state), &AppModel::serverStateChanged);
}

void AppModel::setIsAdvertising(bool on) {
    store(this, isAdvertising_, on, &AppModel::isAdvertisingChanged);
}

void AppModel::printersUpdated() {
    // The server's threads read the printers' reports as published: at once, so that the next request shows them.
    publishReports();
    // One change of the printers comes as several signals of the manager and its connections: the views hear of
    // it once, after it is complete.
    if (printersChangePending_) return;
    printersChangePending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            printersChangePending_ = false;
            emit printersChanged();
        },
        Qt::QueuedConnection);
}

std::vector<Scanline> AppModel::textRowsOf(const std::string& markdown, TextSize size, bool hideChecked) {
    // Laid out a line past the limit, so that the print of a text too long says so.
    const MarkdownLayout layout{size, hideChecked, 384};
    return layout.render(MarkdownDocument(markdown), textRowLimit).raster.rows(128);
}

void AppModel::renderTextRows() {
    // Rows laid out for typing are older than these: they no longer count.
    ++rowsGeneration_;
    typedRender_.cancel();
    rowsLag_ = false;
    setTextRows(textRowsOf(*markdown_, textSize_, hideChecked_));
}

std::shared_ptr<AppPrinter> AppModel::printerToPrintOn() const {
    if (printOn_)
        if (auto chosen = printers_->connection(*printOn_)) return chosen;
    return printers_->defaultPrinter();
}

} // namespace quillop
