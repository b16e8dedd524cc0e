/*
 * Numbers the faults of sound playing and supplies the German message for each one except None.
 * The numbers are seen outside the program: SamplePlayer prints them in its error line and also
 * ends the program with them as exit code. Changing a value therefore changes what the user and a
 * calling program get.
 */
#pragma once

#include <cstdint>
#include <string_view>

enum class SoundFault : uint16_t {
  None = 0,
  FileNotFound = 200,
  StartNotFound = 205,
  NoMemory = 210,
  NotVoc = 220,
  BadBlock = 300,
  NoCard = 400,
  NoRepeat = 500,
  NotPlaying = 510,
  NotPaused = 520,
  WavConversion = 600,
  NotWav = 610,
  SndConversion = 620,
  NotSnd = 630,
  RawConversion = 640,
  Timeout = 700,
};

constexpr std::string_view SoundErrorText(SoundFault error) {
  switch (error) {
    case SoundFault::FileNotFound: return "Datei nicht gefunden.";
    case SoundFault::StartNotFound: return "Startposition in Datei nicht gefunden.";
    case SoundFault::NoMemory: return "Kein Speicher für Daten frei.";
    case SoundFault::NotVoc: return "Datei nicht im VOC-Format.";
    case SoundFault::BadBlock: return "Speicherbelegungsfehler aufgetreten.";
    case SoundFault::NoCard: return "Kein Sound-Blaster gefunden.";
    case SoundFault::NoRepeat: return "Keine Schleife in Bearbeitung.";
    case SoundFault::NotPlaying: return "Kein Sample in der Ausgabe.";
    case SoundFault::NotPaused: return "Kein angehaltenes Sample vorhanden.";
    case SoundFault::WavConversion: return "Fehler bei WAV-Konversion.";
    case SoundFault::NotWav: return "Datei nicht im WAV-Format.";
    case SoundFault::SndConversion: return "Fehler bei SND-Konversion.";
    case SoundFault::NotSnd: return "Datei nicht im SND-Format.";
    case SoundFault::RawConversion: return "Fehler bei RAW-Konversion.";
    case SoundFault::Timeout: return "Timeout bei Sound-Blaster.";
    /* None ends up here, and so does a number without an enumerator. A new fault also yields an
       empty message until it has a case above. */
    default: return "";
  }
}
