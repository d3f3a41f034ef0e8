#pragma once

#include <QList>

#include <memory>
#include <vector>

class ExpressionPedalSetup;

// The expression-pedal setups one pedal plays, in order. Entries are either setups that
// belong to a setup (never deleted here) or copies this list made and owns; clearing the
// list or destroying it frees the copies.
class PedalAssignments
{
public:
    PedalAssignments() = default;
    PedalAssignments(const PedalAssignments &) = delete;
    PedalAssignments &operator=(const PedalAssignments &) = delete;
    ~PedalAssignments();

    const QList<ExpressionPedalSetup *> &Entries() const { return entries; }
    int Size() const { return int(entries.size()); }
    bool IsEmpty() const { return entries.isEmpty(); }
    ExpressionPedalSetup *At(int index) const { return entries.value(index); }

    // Replaces the entries by setups that others own (a setup's default assignments).
    void Assign(const QList<ExpressionPedalSetup *> &shared);
    void Append(ExpressionPedalSetup *shared);
    // Appends a copy owned by this list and answers it.
    ExpressionPedalSetup *AppendOwned(std::unique_ptr<ExpressionPedalSetup> copy);
    void Clear();

private:
    QList<ExpressionPedalSetup *> entries;
    std::vector<std::unique_ptr<ExpressionPedalSetup>> owned;
};
