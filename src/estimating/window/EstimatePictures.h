#pragma once

#include <QIcon>

// The pictures of the estimating windows.
namespace EstimatePictures {

// Tree nodes by number: 0 a node without content; pairs (normal, selected) for a customer
// (2, 3) and for projects by status, locations and groups (4 to 13).
inline constexpr int nodeCount = 14;
QIcon node(int number);

// Work lines, by the value of their D and O fields: 1 material details, 2 a measurement sheet.
QIcon line(int number);

} // namespace EstimatePictures
