#pragma once
// The words of a message the spelling check looks at: runs of letters (with the marks that
// belong to them, and an apostrophe or hyphen between two letters: "d'água", "guarda-chuva").
// Left out, since no dictionary knows them and flagging them would only be noise: anything with
// a digit ("2ª", "R$50", "abc123"), links and addresses (a blank-free run holding "://", "www."
// or "@"), and words in capitals of up to five letters (acronyms: "CPF", "PIX").

#include <QList>
#include <QString>
#include <QStringView>

struct SpellWord {
    int start = 0;
    int end = 0;  // one past the last character
};

[[nodiscard]] QList<SpellWord> wordsToCheck(QStringView text);
