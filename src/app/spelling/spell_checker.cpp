/*
 * Loads a dictionary once, at construction, and answers spelling questions from it. isCorrect()
 * consults the personal words, then the remembered verdicts, then Hunspell, and misspelt() applies
 * it to the words that wordsToCheck() picks out. A null m_hunspell is the unavailable state: words
 * count as right and the lists come back empty.
 */
#include "spelling/spell_checker.h"

#ifdef KOVALINTH_HUNSPELL
#include <hunspell.hxx>
#else
// Built without Hunspell: never made, so the checker is unavailable.
class Hunspell {};
#endif

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSpelling, "kovalinth.spelling", QtWarningMsg)

QStringList SpellChecker::systemFolders() {
    QStringList folders;
    // Development runs and tests may point elsewhere.
    if (const QString own = qEnvironmentVariable("KOVALINTH_DICTIONARY_DIR"); !own.isEmpty())
        folders << own;
    folders << QStringLiteral("/usr/share/hunspell") << QStringLiteral("/usr/share/myspell")
            << QStringLiteral("/usr/share/myspell/dicts");
    return folders;
}

SpellChecker::SpellChecker(const QStringList& folders, const QString& name) {
#ifdef KOVALINTH_HUNSPELL
    for (const QString& folder : folders.isEmpty() ? systemFolders() : folders) {
        const QString aff = QDir(folder).filePath(name + QStringLiteral(".aff"));
        const QString dic = QDir(folder).filePath(name + QStringLiteral(".dic"));
        // Both files must sit in the same folder; one that holds only half of the pair is passed
        // over.
        if (!QFileInfo::exists(aff) || !QFileInfo::exists(dic)) continue;
        m_hunspell = std::make_unique<Hunspell>(QFile::encodeName(aff).constData(),
                                                QFile::encodeName(dic).constData());
        // The Debian dictionary is UTF-8; one in another encoding is not ours to convert.
        if (QString::fromLatin1(m_hunspell->get_dict_encoding().c_str()).compare(
                QStringLiteral("UTF-8"), Qt::CaseInsensitive) != 0) {
            qCWarning(lcSpelling) << "dictionary not in UTF-8 ignored:" << dic;
            // Dropped before moving on, so that available() stays false if no later folder has a
            // usable dictionary.
            m_hunspell.reset();
            continue;
        }
        return;
    }
#else
    Q_UNUSED(folders)
#endif
    qCInfo(lcSpelling) << "no" << name << "dictionary: spelling is not checked";
}

// Defined here because destroying the unique_ptr needs the complete Hunspell type, which the
// header only declares.
SpellChecker::~SpellChecker() = default;

bool SpellChecker::isCorrect(const QString& word) {
    if (!m_hunspell || word.isEmpty()) return true;
    // Asked before the remembered verdicts, so an added word wins over an earlier "wrong" for its
    // capitalised form. Adding "pix" also accepts "Pix", but adding "Pix" does not cover "pix".
    if (m_personal.contains(word) || m_personal.contains(word.toLower())) return true;
    const auto known = m_verdicts.constFind(word);
    if (known != m_verdicts.cend()) return *known;
    // The typographic apostrophe is the dictionary's straight one.
    QString asked = word;
    asked.replace(QChar(0x2019), QLatin1Char('\''));
#ifdef KOVALINTH_HUNSPELL
    const bool correct = m_hunspell->spell(asked.toStdString());
#else
    const bool correct = true;
#endif
    // Stored under the word as typed, not under the form with the apostrophe replaced, because the
    // lookup above uses the typed word.
    m_verdicts.insert(word, correct);
    return correct;
}

QList<SpellWord> SpellChecker::misspelt(QStringView text) {
    QList<SpellWord> wrong;
    if (!m_hunspell) return wrong;
    for (const SpellWord& word : wordsToCheck(text))
        if (!isCorrect(text.mid(word.start, word.end - word.start).toString())) wrong.append(word);
    return wrong;
}

QStringList SpellChecker::suggestions(const QString& word, int limit) {
    QStringList out;
    if (!m_hunspell || word.isEmpty()) return out;
#ifdef KOVALINTH_HUNSPELL
    for (const std::string& suggestion : m_hunspell->suggest(word.toStdString())) {
        out.append(QString::fromStdString(suggestion));
        if (out.size() >= limit) break;
    }
#else
    Q_UNUSED(limit)
#endif
    return out;
}

void SpellChecker::addWord(const QString& word) {
    if (word.isEmpty()) return;
    m_personal.insert(word);
    m_verdicts.remove(word);
}

void SpellChecker::setPersonalWords(const QStringList& words) {
    m_personal = QSet<QString>(words.begin(), words.end());
    // Verdicts are cheap to rebuild: each word is simply put to the dictionary again when next
    // met.
    m_verdicts.clear();
}
