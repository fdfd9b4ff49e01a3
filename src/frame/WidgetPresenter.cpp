#include "frame/WidgetPresenter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

QMessageBox::Icon iconFor(Dlg::Kind kind)
{
    switch (kind) {
    case Dlg::Kind::Warning: return QMessageBox::Warning;
    case Dlg::Kind::Information: return QMessageBox::Information;
    case Dlg::Kind::Error: return QMessageBox::Critical;
    case Dlg::Kind::Confirmation: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

} // namespace

Dlg::Answer WidgetPresenter::present(const Dlg::Message &message)
{
    QMessageBox box(iconFor(message.kind), message.caption, message.text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    struct Choice { Dlg::Answer answer; QString text; QMessageBox::ButtonRole role; };
    QList<Choice> choices;
    switch (message.buttons) {
    case Dlg::Buttons::Ok:
        choices = {{Dlg::Answer::Ok, QStringLiteral("OK"), QMessageBox::AcceptRole}};
        break;
    case Dlg::Buttons::OkCancel:
        choices = {{Dlg::Answer::Ok, QStringLiteral("OK"), QMessageBox::AcceptRole},
                   {Dlg::Answer::Cancel, QStringLiteral("Annuleren"), QMessageBox::RejectRole}};
        break;
    case Dlg::Buttons::YesNo:
        choices = {{Dlg::Answer::Yes, QStringLiteral("&Ja"), QMessageBox::YesRole},
                   {Dlg::Answer::No, QStringLiteral("&Nee"), QMessageBox::NoRole}};
        break;
    case Dlg::Buttons::YesNoCancel:
        choices = {{Dlg::Answer::Yes, QStringLiteral("&Ja"), QMessageBox::YesRole},
                   {Dlg::Answer::No, QStringLiteral("&Nee"), QMessageBox::NoRole},
                   {Dlg::Answer::Cancel, QStringLiteral("Annuleren"), QMessageBox::RejectRole}};
        break;
    }
    QHash<QAbstractButton *, Dlg::Answer> answers;
    for (const Choice &choice : choices) {
        QPushButton *button = box.addButton(choice.text, choice.role);
        answers.insert(button, choice.answer);
        if (choice.answer == message.defaultAnswer)
            box.setDefaultButton(button);
    }
    box.exec();
    return answers.value(box.clickedButton(), message.defaultAnswer == Dlg::Answer::Yes
                                                  ? Dlg::Answer::No : Dlg::Answer::Cancel);
}
