#pragma once

#include <functional>

class QComboBox;
class QObject;

// Answers the port dialog that opens next: `choose` sets its IN and OUT lists, then OK is
// clicked. Without mustOpen a dialog that does not open (a refused one) is no failure.
void answerPortDialog(QObject *context, std::function<void(QComboBox *in, QComboBox *out)> choose,
                      bool mustOpen = true);
