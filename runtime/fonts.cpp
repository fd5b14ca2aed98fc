/*
 * Registers the font substitutions once per process, because a function-local static's initializer
 * runs only on the first call.
 */
#include "runtime/fonts.h"

#include <QFont>

namespace runtime {

void registerFontSubstitutes()
{
    static const bool registered = [] {
        QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("Monotype Corsiva"), QStringLiteral("Z003"));
        QFont::insertSubstitution(QStringLiteral("Fixedsys"), QStringLiteral("Liberation Mono"));
        QFont::insertSubstitution(QStringLiteral("Roman"), QStringLiteral("Nimbus Roman"));
        return true;
    }();
    // Marks the guard variable used, so the compiler does not warn about it.
    Q_UNUSED(registered);
}

} // namespace runtime
