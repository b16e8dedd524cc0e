#pragma once

#include <optional>

#include "platform/pc/device.h"

class Machine;

// The two 8259s as the BIOS leaves them: edge-triggered, with fixed priorities.
//
//   20h, A0h  write  20h ends the most urgent interrupt in service
//   21h, A1h  both   the mask; a set bit blocks its line
class InterruptController : public Device {
 public:
  explicit InterruptController(Machine& machine);

  void Request(int irq);

  bool HasRequest() const { return has_request_; }
  // Puts the most urgent request in service and returns its interrupt number.
  uint8_t Acknowledge();

  uint8_t In(uint16_t port) override;
  void Out(uint16_t port, uint8_t value) override;

 private:
  struct Chip {
    uint8_t mask = 0xFF;
    uint8_t requested = 0;
    uint8_t in_service = 0;

    // The most urgent of these lines that is neither masked nor held back by one in service.
    std::optional<int> Winner(uint8_t lines) const;
    void Serve(int line);
  };

  std::optional<int> MasterWinner() const;

  Chip master_;
  Chip slave_;
  bool has_request_ = false;
};
