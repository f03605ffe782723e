/*
 * Reads the displays and the pointer from Qt and converts their geometry through ScreenSpace,
 * relative to the primary screen. Nothing is cached: all and main ask Qt at each call, and changed
 * only tells listeners to ask again. Signals from the application and from each watched screen
 * meet in coalesce, which queues one changed for them.
 */
#include "Quillop/ScreenPaper/QtScreens.h"

#include "Quillop/ScreenPaper/ScreenSpace.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace quillop {

namespace {

constexpr const char* idProperty = "quillopScreenId";

// Numbers start at 1 and are stored on the QScreen itself as a dynamic property, so an identifier
// lasts as long as that object; a display that Qt presents as a new QScreen gets the next number.
std::uint64_t idOf(QScreen& screen) {
    static std::uint64_t next = 0;
    const QVariant known = screen.property(idProperty);
    if (known.isValid()) return known.toULongLong();
    const std::uint64_t id = ++next;
    screen.setProperty(idProperty, QVariant::fromValue<qulonglong>(id));
    return id;
}

} // namespace

QtScreens::QtScreens(QObject* parent) : Screens(parent) {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // Without a GUI application there are no screens to watch; all then gives an empty list and
    // main gives none.
    if (app == nullptr) return;
    for (QScreen* screen : QGuiApplication::screens()) watch(screen);
    connect(app, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        // The constructor's loop reached only the screens present then, so a later one is watched
        // from here.
        watch(screen);
        coalesce();
    });
    connect(app, &QGuiApplication::screenRemoved, this, &QtScreens::coalesce);
    connect(app, &QGuiApplication::primaryScreenChanged, this, &QtScreens::coalesce);
}

void QtScreens::watch(QScreen* screen) {
    connect(screen, &QScreen::geometryChanged, this, &QtScreens::coalesce);
    connect(screen, &QScreen::availableGeometryChanged, this, &QtScreens::coalesce);
    connect(screen, &QScreen::logicalDotsPerInchChanged, this, &QtScreens::coalesce);
    connect(screen, &QScreen::physicalDotsPerInchChanged, this, &QtScreens::coalesce);
}

void QtScreens::coalesce() {
    // Of three signals in one turn, the first queues the call and the other two return here.
    if (pending_) return;
    pending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the signal goes out, so that a display change during a listener's
            // work queues another round instead of being dropped.
            pending_ = false;
            emit changed();
        },
        Qt::QueuedConnection);
}

Screen QtScreens::screenOf(QScreen& screen) {
    const QRectF primary = ScreenSpace::primaryGeometry();
    Screen value;
    value.id = idOf(screen);
    // Both frames are measured against the same primary geometry, which is why a change of primary
    // screen must reach changed as well.
    value.frame = ScreenSpace::fromQt(QRectF(screen.geometry()), primary);
    value.visibleFrame = ScreenSpace::fromQt(QRectF(screen.availableGeometry()), primary);
    value.scale = screen.devicePixelRatio();
    return value;
}

std::vector<Screen> QtScreens::all() const {
    std::vector<Screen> screens;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return screens;
    for (QScreen* screen : QGuiApplication::screens()) screens.push_back(screenOf(*screen));
    return screens;
}

std::optional<Screen> QtScreens::main() const {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return std::nullopt;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return std::nullopt;
    return screenOf(*screen);
}

ScreenPoint QtPointer::location() const {
    return ScreenSpace::fromQt(QPointF(QCursor::pos()), ScreenSpace::primaryGeometry());
}

bool QtPointer::optionHeld() const {
    // Asks for the keyboard's present state; the modifiers of the last event could be out of date
    // when no key event reaches the application.
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
}

} // namespace quillop
