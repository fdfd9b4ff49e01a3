#pragma once

#include "core/Dlg.h"

class QWidget;

// Shows the program's messages as modal message boxes.
class WidgetPresenter final : public Dlg::Presenter {
public:
    Dlg::Answer present(const Dlg::Message &message) override;
};
