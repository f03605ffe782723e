#pragma once

class QMainWindow;

namespace quillop {

class AppModel;
class MainView;

// The main window's menu bar. File: "Open…" (Ctrl+O), "Print" (Ctrl+P), "Settings…" (Ctrl+comma) and "Quit
// Quillop" (Ctrl+Q); View: the sidebar shown or hidden (F9). No command is ever disabled: Print itself decides
// whether the page shown has anything to print.
void addMainMenu(QMainWindow& window, AppModel& model, MainView& view);

} // namespace quillop
