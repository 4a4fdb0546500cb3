#pragma once
// SharedTexts: the records of one long answer repeat a few texts thousands of times (a ticket's
// status, its sector's and connection's names; a message's type). Passing each through share()
// keeps one copy of every distinct text, which the records then share (QString is implicitly
// shared), instead of one allocation per record.

#include <QSet>
#include <QString>

#include <optional>

class SharedTexts {
public:
    void share(QString& text) {
        const auto found = m_seen.constFind(text);
        if (found != m_seen.cend())
            text = *found;
        else
            m_seen.insert(text);
    }
    void share(std::optional<QString>& text) {
        if (text) share(*text);
    }

private:
    QSet<QString> m_seen;
};
