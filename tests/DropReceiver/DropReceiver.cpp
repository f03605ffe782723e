// A window that takes files dropped on it, as a file manager or an image viewer would, for the tests of drags
// that leave the application. It answers a drop with a copy, or with a move when started with --move (a
// receiver that takes the file over and asks the source to delete its own). For every file dropped it appends
// a line to the report: the file's path, a tab, and the picture's width and height ("1404x252"), or "none" when
// the file is no picture.
//
//   quillop_drop_receiver REPORT X Y WIDTH HEIGHT [--move]
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QUrl>
#include <QWidget>

namespace {

class Receiver final : public QWidget {
public:
    Receiver(QString report, bool move) : report_(std::move(report)), move_(move) {
        setWindowFlags(Qt::FramelessWindowHint);
        setAcceptDrops(true);
        setWindowTitle(QStringLiteral("Drop receiver"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), hovering_ ? QColor(70, 130, 90) : QColor(60, 90, 140));
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Drop files here"));
    }
    void dragEnterEvent(QDragEnterEvent* event) override {
        if (!event->mimeData()->hasUrls()) return;
        event->setDropAction(move_ ? Qt::MoveAction : Qt::CopyAction);
        event->accept();
        hovering_ = true;
        update();
    }
    void dragMoveEvent(QDragMoveEvent* event) override {
        event->setDropAction(move_ ? Qt::MoveAction : Qt::CopyAction);
        event->accept();
    }
    void dragLeaveEvent(QDragLeaveEvent*) override {
        hovering_ = false;
        update();
    }
    void dropEvent(QDropEvent* event) override {
        QFile report(report_);
        if (!report.open(QIODevice::Append)) return;
        for (const QUrl& url : event->mimeData()->urls()) {
            const QString path = url.toLocalFile();
            const QImage picture(path);
            const QString size = picture.isNull() ? QStringLiteral("none")
                                                  : QStringLiteral("%1x%2").arg(picture.width()).arg(picture.height());
            report.write((path + '\t' + size + '\n').toUtf8());
        }
        report.close();
        event->setDropAction(move_ ? Qt::MoveAction : Qt::CopyAction);
        event->accept();
        hovering_ = false;
        update();
    }

private:
    QString report_;
    bool move_;
    bool hovering_ = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 6) return 2;
    Receiver receiver(args[1], args.contains(QStringLiteral("--move")));
    receiver.setGeometry(args[2].toInt(), args[3].toInt(), args[4].toInt(), args[5].toInt());
    receiver.show();
    return app.exec();
}
