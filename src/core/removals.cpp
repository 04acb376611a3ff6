/*
 * Keeps the person's text removal rules and single left-out paths, describes them for the status
 * line, and tests paths against them. Removals holds the rules in the order added, with no
 * duplicates, and the left-out paths as a set. RemovalMatcher copies both once, lower-cases the
 * rule texts and sorts them by kind, so a change to Removals after it is made does not reach it.
 */
#include "core/removals.h"

#include <algorithm>

#include <QLocale>

namespace quillory {

void Removals::addRule(const QString& text, bool containing) {
    RemovalRule rule{text, containing};
    // Equality compares the text exactly and the kind, so "Batch" and "batch" stay two rules, and
    // so do "x" containing and "x" not containing.
    if (std::find(m_rules.begin(), m_rules.end(), rule) == m_rules.end())
        m_rules.push_back(std::move(rule));
}

void Removals::clear() {
    m_rules.clear();
    m_leftOut.clear();
}

QStringList Removals::summaryParts() const {
    QStringList parts;
    for (const RemovalRule& rule : m_rules)
        parts.append((rule.containing ? QStringLiteral("containing \"") : QStringLiteral("not containing \"")) +
                     rule.text + u'"');
    // One left-out file reads "1 file left out"; larger counts are grouped the US way, so 1200
    // gives "1,200 files left out".
    if (const qsizetype count = m_leftOut.size(); count == 1)
        parts.append(QStringLiteral("1 file left out"));
    else if (count > 1)
        parts.append(QLocale(QLocale::English, QLocale::UnitedStates).toString(count) +
                     QStringLiteral(" files left out"));
    // Only the first part carries the label, so a line cut between parts keeps "Removed: " on its
    // opening piece.
    if (!parts.isEmpty())
        parts.first().prepend(QStringLiteral("Removed: "));
    return parts;
}

QString Removals::summary() const {
    return summaryParts().join(QStringLiteral(", "));
}

RemovalMatcher::RemovalMatcher(const Removals& removals) : m_leftOut(removals.leftOut()) {
    for (const RemovalRule& rule : removals.rules())
        (rule.containing ? m_containing : m_notContaining).append(rule.text.toLower());
}

// Left-out paths match exactly and case-sensitively; only the text rules ignore case.
bool RemovalMatcher::removes(const QString& path) const {
    if (m_leftOut.contains(path))
        return true;
    // With no text rules, the path is not lower-cased at all.
    if (m_containing.isEmpty() && m_notContaining.isEmpty())
        return false;
    const QString lower = path.toLower();
    const auto in = [&](const QString& text) { return lower.contains(text); };
    // A path goes when it holds any "containing" text or lacks any "not containing" text. With
    // containing "batch" and not containing "src", "/src/Batch.c" goes by the first rule and
    // "/lib/a.c" goes by the second.
    return std::any_of(m_containing.begin(), m_containing.end(), in) ||
           !std::all_of(m_notContaining.begin(), m_notContaining.end(), in);
}

} // namespace quillory
