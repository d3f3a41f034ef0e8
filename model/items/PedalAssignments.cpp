/*
 * Keeps the entry list and the owned copies side by side: AppendOwned puts a copy in both, and
 * Clear empties both.
 */
#include "PedalAssignments.h"

#include "ExpressionPedalSetup.h"

PedalAssignments::~PedalAssignments() = default;

void PedalAssignments::Assign(const QList<ExpressionPedalSetup *> &shared)
{
    // Cleared first so that copies owned from earlier appends are freed and not kept beside the
    // new shared entries.
    Clear();
    entries = shared;
}

void PedalAssignments::Append(ExpressionPedalSetup *shared)
{
    entries.append(shared);
}

ExpressionPedalSetup *PedalAssignments::AppendOwned(std::unique_ptr<ExpressionPedalSetup> copy)
{
    ExpressionPedalSetup *raw = copy.get();
    owned.push_back(std::move(copy));
    entries.append(raw);
    return raw;
}

void PedalAssignments::Clear()
{
    entries.clear();
    owned.clear();
}
