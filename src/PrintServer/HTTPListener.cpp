#include "PrintServer/HTTPListener.h"

#include <unistd.h>

namespace quillop {

void HTTPListener::incomingConnection(qintptr descriptor) {
    if (onDescriptor) {
        onDescriptor(descriptor);
    } else {
        ::close(int(descriptor));
    }
}

} // namespace quillop
