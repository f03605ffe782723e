#pragma once

#include "Quillop/Model/AppModel.h"

#include <array>
#include <string_view>

namespace quillop {

// The settings tabs in the order of their segments.
inline constexpr std::array<AppModel::SettingsTab, 5> allSettingsTabs{
    AppModel::SettingsTab::general, AppModel::SettingsTab::printers, AppModel::SettingsTab::airPrint,
    AppModel::SettingsTab::http, AppModel::SettingsTab::hub};

// "General", "Printers", "AirPrint", "Local HTTP", "Quillop Hub": also the segments' labels, in every language.
std::string_view rawValue(AppModel::SettingsTab tab);

} // namespace quillop
