#include "Quillop/LocalServer/LocalHostName.h"

#include <QString>
#include <QSysInfo>

namespace quillop {

std::string localHostAddress() {
    const QString host = QSysInfo::machineHostName();
    if (host.isEmpty()) return "localhost";
    // A host name that already carries a domain is cut to its first label: multicast DNS serves ".local" only.
    return host.section('.', 0, 0).toStdString() + ".local";
}

} // namespace quillop
