#include "Quillop/Throwaway/HandPanel.h"

namespace quillop {

// A paper panel that takes the pointer: it shows nothing of its own, its hand view only sets the cursor.
HandPanel::HandPanel() : PaperPanel(false) {
    setWindowTitle(QStringLiteral("Quillop paper ball"));
}

} // namespace quillop
