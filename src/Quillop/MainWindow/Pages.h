#pragma once

#include "Quillop/Model/AppModel.h"

#include <functional>

class QWidget;

namespace quillop {

class PageBar;

// Builds the page of a tab for the main window's detail area, filling the bar over it with the page's title and
// controls. The page is made anew each time its tab is chosen and dropped when another is.
using PageMaker = std::function<QWidget*(AppModel& model, AppModel::Tab tab, PageBar& bar)>;

// The application's pages.
QWidget* makePage(AppModel& model, AppModel::Tab tab, PageBar& bar);

} // namespace quillop
