#pragma once
// Reading the shapes of ApiService's answers; shared by its implementation files only.

#include "json_read.h"

#include <QList>

#include <string_view>

// Every element of the list must be an object and becomes a T; one faulty element fails all.
template <typename T>
QList<T> recordsOf(simdjson::dom::array list, std::string_view what) {
    QList<T> out;
    out.reserve(qsizetype(list.size()));
    for (simdjson::dom::element element : list)
        out.append(T::fromJson(json::asObject(element, what)));
    return out;
}
