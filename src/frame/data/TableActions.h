#pragma once

#include <functional>

class EngineError;
class Table;

// Runs table work for a window and tells the user in Dutch when the engine refuses it:
// a key violation reads "Dit nummer bestaat al!", anything else the engine's own message.
namespace TableActions {

inline constexpr const char *keyViolationText = "Dit nummer bestaat al!";

// True when the work ran without an engine error.
bool run(const std::function<void()> &work);
void report(const EngineError &error);

// Posts the record when it is being edited or inserted; true when it is stored (or there was
// nothing to post). After a failure the record stays in edit mode, so nothing typed is lost.
bool post(Table &table);
void cancel(Table &table);

} // namespace TableActions
