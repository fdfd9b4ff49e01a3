#pragma once

#include <QIcon>

// Toolbar pictures the style does not offer, drawn once at the style's small icon size.
namespace ToolIcons {

QIcon printer();
QIcon magnifier();

} // namespace ToolIcons
