#pragma once

#include <QList>

#include <optional>

struct CommandContext;

// Table numbers on the command line, read the same way by every command.
namespace TableArguments {

enum class Range {
    Catalogue,   // 1 to 28
    WithCopies,  // also 100 + k and the temporary copies 300 + k
};

// Exit code of a command given a bad table number.
inline constexpr int badNumberExit = 2;

// The numbers from the argument at position first on, each once, in the order given; every
// catalogue table (1 to 28) when there are none. A number that is not a table of the range is
// reported on the error stream ("Ongeldig tabelnummer: …") and gives nullopt.
std::optional<QList<int>> parse(CommandContext &context, qsizetype first, Range range = Range::Catalogue);

} // namespace TableArguments
