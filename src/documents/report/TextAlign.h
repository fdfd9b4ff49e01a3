#pragma once

namespace report {

enum class TextAlign { Left, Centre, Right };

} // namespace report
