/*
 * Holds French texts as inline constants, one object each for the whole program. Those with %1 to
 * %5 are patterns that the calling code fills through QString::arg(), so a new wording may move
 * the markers but must keep their numbers.
 */
#pragma once

#include <QString>

// Every text that code formats or shows, in one place. The texts of the
// windows themselves live in their .ui files.
namespace scrivane::Str {

inline const QString ApplicationTitle = QStringLiteral("Karvelo Scrivane 2006");
inline const QString StrUntitled = QStringLiteral("Sans titre");
inline const QString StrConfirmOverwrite = QStringLiteral("OK pour remplacer %1");
inline const QString StrMailError = QStringLiteral("Erreur à l'envoi du courrier");

inline const QString FatalCaption = QStringLiteral("Erreur d'application");
// Error class, module, code offset, message, final full stop.
inline const QString FatalText = QStringLiteral("Exception %1 dans le module %2 dans %3.\r\n%4%5\r\n");

// askToSaveChanges() puts the document's name in %1. The quotation marks belong to the pattern, so
// the name goes in bare.
inline const QString SaveChangesQuestion =
    QStringLiteral("Voulez-vous enregistrer les modifications apportées à « %1 » ?");
inline const QString SaveChangesDetail =
    QStringLiteral("Si vous ne les enregistrez pas, vos modifications seront perdues.");
// A name may itself contain "%2". Passing both values in one call, arg(name, date), fills the two
// markers at once, while chained calls would also fill the one inside the name.
inline const QString RecoveryQuestion =
    QStringLiteral("Scrivane s'est arrêté sans que les modifications de « %1 » aient été enregistrées.\n\n"
                   "Une copie de secours en a été conservée le %2. Voulez-vous la récupérer ?");
inline const QString RecoveryUnreadable =
    QStringLiteral("La copie de secours de « %1 » est illisible : elle a été mise de côté sous le nom « %2 »");
// %1 stands in brackets in the middle of the text, so it suits a short reason without a full stop
// of its own.
inline const QString RecoveryUnavailable =
    QStringLiteral("Les copies de secours de votre document ne peuvent pas être conservées (%1). "
                   "Pensez à enregistrer votre travail");

inline const QString LoadStreamError = QStringLiteral("Erreur au chargement du flux");
inline const QString SaveStreamError = QStringLiteral("Erreur à l'enregistrement du flux");
// %2 comes after the full stop, here and in the next text, so it takes a whole sentence or
// nothing.
inline const QString CannotOpenFile = QStringLiteral("Impossible d'ouvrir le fichier \"%1\". %2");
inline const QString CannotCreateFile = QStringLiteral("Impossible de créer le fichier \"%1\". %2");
inline const QString Loading = QStringLiteral("Chargement de %1");
inline const QString Saving = QStringLiteral("Enregistrement de %1");
inline const QString TextNotFound = QStringLiteral("Texte non trouvé : \"%1\"");
inline const QString NoDefaultPrinter = QStringLiteral("Aucune imprimante par défaut sélectionnée");
inline const QString PrintingInProgress = QStringLiteral("Impression en cours");
inline const QString PrinterNotSupported = QStringLiteral("Opération non supportée par l'imprimante sélectionnée");
inline const QString CannotPrint = QStringLiteral("Impossible d'imprimer le document");
inline const QString NoCharacter =
    QStringLiteral("Le personnage n'a pas pu être chargé au démarrage : la lecture à voix haute n'est pas possible");
// With "12a" for %1 this reads: '12a' n'est pas une valeur entière correcte.
inline const QString NotAnInteger = QStringLiteral("'%1' n'est pas une valeur entière correcte");

} // namespace scrivane::Str
