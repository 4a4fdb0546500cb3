#pragma once
// ProgramInstance<T>: the one object of T that the program publishes to QML as a singleton.
// main() (through AppContext) or a test fixture builds it and calls setInstance(); QML's
// create() hands out that object and never lets the engine own it. Screen states that QML
// builds take their collaborators from instance().

#include <QJSEngine>

class QQmlEngine;

template <typename T>
class ProgramInstance {
public:
    static T* create(QQmlEngine*, QJSEngine*) {
        if (s_instance) QJSEngine::setObjectOwnership(s_instance, QJSEngine::CppOwnership);
        return s_instance;
    }
    static void setInstance(T* instance) {
        s_instance = instance;
        s_base = instance;
    }
    [[nodiscard]] static T* instance() { return s_instance; }

protected:
    ProgramInstance() = default;
    ~ProgramInstance() {
        if (s_base == this) {
            s_instance = nullptr;
            s_base = nullptr;
        }
    }

private:
    static inline T* s_instance = nullptr;
    // Compared in the destructor, where T's part is already gone.
    static inline ProgramInstance* s_base = nullptr;
};
