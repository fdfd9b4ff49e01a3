#pragma once

#include <Qt>

// When an edit selects its whole value on entry, so that typing replaces it: on entry by
// keyboard at once, on entry by mouse after the click's release (the press places the cursor
// first). Back from a menu or another window the cursor stays where the user left it.
class EntrySelection {
public:
    // True when the edit is to select all now.
    bool focusIn(Qt::FocusReason reason)
    {
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            return false;
        m_onRelease = reason == Qt::MouseFocusReason;
        return true;
    }

    // True when the edit is to select all after a mouse release.
    bool mouseReleased(bool hasSelection)
    {
        const bool select = m_onRelease && !hasSelection;
        m_onRelease = false;
        return select;
    }

private:
    bool m_onRelease = false;
};
