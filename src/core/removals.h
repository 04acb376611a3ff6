#pragma once

#include <vector>

#include <QSet>
#include <QString>
#include <QStringList>

namespace quillory {

/// The test of the text filters: `path`, lower-cased whole, holds `lowerText` as a plain substring
/// (no trimming, no wildcards).
inline bool PathContainsText(const QString& path, const QString& lowerText) {
    return path.toLower().contains(lowerText);
}

/// One answered "Remove Filenames Containing X" (`containing`) or "... Not Cont. X".
struct RemovalRule {
    QString text;
    bool containing = true;

    friend bool operator==(const RemovalRule&, const RemovalRule&) = default;
};

/// What the person removed from the folders' files: text rules in the order given and single
/// paths left out. Every rebuild leaves those files out until they are cleared.
class Removals {
public:
    /// A rule equal to one already in force is not repeated.
    void addRule(const QString& text, bool containing);
    /// Leaves out the file with exactly this path (as the combined list writes it).
    void leaveOut(const QString& path) { m_leftOut.insert(path); }
    void clear();

    bool inForce() const { return !m_rules.empty() || !m_leftOut.isEmpty(); }
    const std::vector<RemovalRule>& rules() const { return m_rules; }
    const QSet<QString>& leftOut() const { return m_leftOut; }

    /// One line for the status line, empty when nothing is in force:
    /// `Removed: containing "batch", not containing "src", 2 files left out`.
    QString summary() const;
    /// The same line in the parts it joins with ", ", so that it can be cut between them.
    QStringList summaryParts() const;

private:
    std::vector<RemovalRule> m_rules;
    QSet<QString> m_leftOut;
};

/// The removals as one rebuild applies them: made once per rebuild, so the rule texts are
/// lower-cased once and a removal asked for during the walk waits for the next rebuild.
class RemovalMatcher {
public:
    explicit RemovalMatcher(const Removals& removals);

    bool removes(const QString& path) const;

private:
    QStringList m_containing;
    QStringList m_notContaining;
    QSet<QString> m_leftOut;
};

} // namespace quillory
