// The keys, prompts and file commands that the players share.
#pragma once

#include <optional>
#include <string>

#include "platform/dos/keyboard.h"
#include "platform/dos/path.h"

constexpr Key kNoCommand = 0;

// The command that a key gives: the key in upper case. An extended key is read whole and gives none.
Key CommandOf(Key key, Keyboard& keyboard);

enum class AnswerCase { Either, LowerOnly };

// Asks " Sicher löschen?" until it is answered with j or n, and writes " ja." or " nein.".
bool ConfirmDelete(Keyboard& keyboard, AnswerCase accepted = AnswerCase::Either);

// The file commands of the players that do without the command interpreter. A failure writes " -> Disk Error!
// ".
void CopyOrComplain(const Path& file, const Path& directory);
void DeleteOrComplain(const Path& file);

// Whether COMSPEC names a command interpreter, and the players' words for it when it does not.
bool HasCommandInterpreter();
constexpr std::string_view kNoCommandInterpreter = "Die Umgebungsvariable COMPSEC muss gesetzt sein.";

// " FEHLER #200", with which the players begin an engine's error report; `lead` stands before the word.
std::string ErrorReportHead(int number, std::string_view lead = " ");
