/*
 * Turns a settings tab into its fixed label, a view of a string literal that needs no owner, or an
 * empty view for a value outside the enum.
 */
#include "Quillop/MainWindow/Settings/SettingsTabs.h"

namespace quillop {

std::string_view rawValue(AppModel::SettingsTab tab) {
    switch (tab) {
    case AppModel::SettingsTab::general:
        return "General";
    case AppModel::SettingsTab::printers:
        return "Printers";
    case AppModel::SettingsTab::airPrint:
        return "AirPrint";
    case AppModel::SettingsTab::http:
        return "Local HTTP";
    case AppModel::SettingsTab::hub:
        return "Quillop Hub";
    }
    return {};
}

} // namespace quillop
