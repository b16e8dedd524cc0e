#include "common/processor_check.h"

#include "common/refusal.h"
#include "platform/dos/console.h"

namespace {

constexpr int kProcessorTooOld = 255;

}  // namespace

bool CpuIs286OrHigher(Processor& processor) {
  processor.SetFlags(processor.Flags() & ~Processor::kTopFlags);
  return (processor.Flags() & Processor::kTopFlags) != Processor::kTopFlags;
}

void ProcessorCheckInit(const Parameters& parameters, Processor processor) {
  if (!CpuIs286OrHigher(processor)) {
    Refuse(kProcessorTooOld, "This Program only runs on 80286 or higher systems.\n");
  }
  if (WantsVersionLines(parameters)) WriteLine("Vorkin v1.22");
}
