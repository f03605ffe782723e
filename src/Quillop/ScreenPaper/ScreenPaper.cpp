#include "Quillop/ScreenPaper/ScreenPaper.h"

namespace quillop {

QCoro::Task<> ScreenPaper::show(PrintJob) {
    co_return;
}

} // namespace quillop
