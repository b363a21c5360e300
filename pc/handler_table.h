// Far code addresses for C++ interrupt handlers. Each function gets one address for good, in
// the code segment it was registered for, so interrupt vectors hold real segment:offset values;
// delivery finds the function again from the vector's physical address.
#pragma once
#include <cstdint>
#include <map>
#include <unordered_map>

#include "pc/program.h"

namespace pc {

class HandlerTable {
  public:
    // The address of `handler` in `segment`, allocated in 16-byte steps on its first request.
    FarPtr address_of(Handler handler, uint16_t segment);
    Handler at(FarPtr address) const;  // nullptr when no handler lives there

  private:
    std::unordered_map<Handler, FarPtr> addresses_;
    std::map<uint16_t, uint16_t> next_offset_;  // per segment
    std::unordered_map<uint32_t, Handler> by_linear_;
};

}  // namespace pc
