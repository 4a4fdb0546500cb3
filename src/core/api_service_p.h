#pragma once
// Reading the shapes of ApiService's answers; shared by its implementation files only.

#include "json_read.h"

#include <QList>

// Every element of the list must be an object and becomes a T; one faulty element fails all.
template <typename T>
QList<T> recordsOf(simdjson::dom::array list) {
    QList<T> out;
    out.reserve(qsizetype(list.size()));
    for (simdjson::dom::element element : list)
        out.append(T::fromJson(json::asObject(element, json::aListItem)));
    return out;
}
