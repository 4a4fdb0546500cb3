#pragma once
// SpellChecker: Brazilian Portuguese spelling through Hunspell and the system's pt_BR
// dictionary (Debian: hunspell-pt-br), plus the attendant's own words. Without a dictionary it
// is unavailable and every word counts as right: nothing is underlined and nothing fails.
//
// Each word's verdict is remembered, so a draft checked again at every keystroke asks Hunspell
// only about the words it has not seen.

#include "spelling/spell_words.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class Hunspell;

class SpellChecker {
public:
    // The dictionary `name` (pt_BR.aff and .dic) from the first of `folders` that has it; the
    // system's folders when none are given.
    explicit SpellChecker(const QStringList& folders = {}, const QString& name = QStringLiteral("pt_BR"));
    ~SpellChecker();

    [[nodiscard]] bool available() const { return m_hunspell != nullptr; }
    [[nodiscard]] bool isCorrect(const QString& word);
    // The misspelt words of `text` (wordsToCheck, then the dictionary).
    [[nodiscard]] QList<SpellWord> misspelt(QStringView text);
    // Hunspell's suggestions for `word`, at most `limit`.
    [[nodiscard]] QStringList suggestions(const QString& word, int limit = 6);
    // Counted right from now on (the attendant's own words).
    void addWord(const QString& word);
    // The attendant's words change (another attendant signed in): the previous ones go.
    void setPersonalWords(const QStringList& words);

    [[nodiscard]] static QStringList systemFolders();

private:
    std::unique_ptr<Hunspell> m_hunspell;
    QSet<QString> m_personal;
    QHash<QString, bool> m_verdicts;
};
