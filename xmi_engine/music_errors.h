/*
 * Numbers the engine's failures and turns each number into a German message. XmiEngine keeps the
 * latest one in MusicError, and ShowMusicError prints the text that belongs to it.
 */
#pragma once

#include <cstdint>
#include <string_view>

/* The values are set by hand and leave gaps, so a new fault needs a number of its own rather than
   the next free one. */
enum class MusicFault : uint16_t {
  None = 0,
  DriverNotFound = 100,
  NoMemoryForDriver = 110,
  BadDriver = 120,
  XmiNotFound = 200,
  BankNotFound = 205,
  NoMemory = 210,
  NotXmi = 220,
  BadBlock = 300,
  CannotStart = 500,
  CannotStop = 510,
  CannotPause = 520,
  CannotContinue = 530,
  NoDevice = 1000,
  BadBank = 1010,
  CannotSetTempo = 1020,
  CannotSetVolume = 1030,
  BadSequenceNumber = 1040,
  SequenceRefused = 1050,
  NoDriver = 2000,
  BadDriverAddress = 2010,
};

/* Each message starts with a space and has no line end, and ShowMusicError writes it just so. The
   views point to string literals, so a caller may keep them. */
constexpr std::string_view MusicErrorText(MusicFault error) {
  switch (error) {
    case MusicFault::DriverNotFound: return " ADV-Treiber nicht gefunden.";
    case MusicFault::NoMemoryForDriver: return " Kein Speicher für Treiber frei.";
    case MusicFault::BadDriver: return " Ungültiger Treiber.";
    case MusicFault::XmiNotFound: return " Xmi Datei nicht gefunden.";
    case MusicFault::BankNotFound: return " Xmi-AD Datei nicht gefunden.";
    case MusicFault::NoMemory: return " Kein Speicher für Xmi-Datei frei.";
    case MusicFault::NotXmi: return " Datei nicht im Xmi-Format.";
    case MusicFault::BadBlock: return " Speicherbelegungsfehler aufgetreten.";
    case MusicFault::CannotStart: return " Xmi konnte nicht gespielt werden.";
    case MusicFault::CannotStop: return " Xmi konnte nicht gestoppt werden.";
    case MusicFault::CannotPause: return " Xmi konnte nicht angehalten werden.";
    case MusicFault::CannotContinue: return " Xmi konnte nicht fortgesetzt werden.";
    case MusicFault::NoDevice: return " Hardware wurde nicht erkannt.";
    case MusicFault::BadBank: return " Fehler in der Xmi-AD Datei.";
    case MusicFault::CannotSetTempo: return " Tempo konnte nicht gesetzt werden.";
    case MusicFault::CannotSetVolume: return " Lautstärke könnte nicht gesetzt werden.";
    case MusicFault::BadSequenceNumber: return " Tracknummer ist ungültig.";
    case MusicFault::SequenceRefused: return " Xmi konnte nicht registriert werden.";
    case MusicFault::NoDriver: return " Treiber ist nicht geladen worden.";
    case MusicFault::BadDriverAddress: return " Angegebene Treiberaddresse ist ungültig.";
    /* None and a number without a case give an empty text, so nothing is printed after a success.
       Because of this default, compilers usually do not warn when a new fault is left without a
       message. */
    default: return "";
  }
}
