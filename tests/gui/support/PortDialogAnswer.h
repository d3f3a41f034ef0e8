#pragma once

#include <functional>

class QComboBox;
class QDialog;
class QObject;
class QTimer;

// Answers the port dialog that opens next: `choose` sets its IN and OUT lists, then OK is
// clicked. Without mustOpen a dialog that does not open (a refused one) is no failure.
void answerPortDialog(QObject *context, std::function<void(QComboBox *in, QComboBox *out)> choose,
                      bool mustOpen = true);

// Looks every 10 ms, with `poll`, for the port dialog that opens later (once what still
// leaves has stopped, say) and hands it to `then` once; `then` closes it.
void whenPortDialogOpens(QTimer &poll, std::function<void(QDialog *dialog)> then);
