/*
 * Turns what the fallback prompter recorded into a failure message and discards the prompter.
 */
#include "UnscriptedPrompts.h"

QString UnscriptedPrompts::finish()
{
    const QString asked = prompter ? prompter->askedText() : QString();
    prompter.reset();
    return asked.isEmpty() ? QString() : QStringLiteral("a box no test scripted: ") + asked;
}
