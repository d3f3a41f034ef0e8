#pragma once

#include "ScriptedPrompter.h"

#include <QString>

#include <memory>

// Stands under every test's own prompter, from a test's init to its cleanup: a box that no
// test scripted is answered with its default and said in the cleanup's failure.
class UnscriptedPrompts
{
public:
    void start() { prompter = std::make_unique<ScriptedPrompter>(); }
    // "a box no test scripted: ..." for what was asked since start, empty when nothing was;
    // the prompter goes.
    QString finish();

private:
    std::unique_ptr<ScriptedPrompter> prompter;
};
