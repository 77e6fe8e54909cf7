#pragma once
// A source of values that change with demo time and take the place of a
// parameter's constant: the production's keyframed tracks. The typed handles
// (Param<T>) ask it for a channel named "namespace:name" (a float or int
// parameter) or "namespace:name.component" (.x .y .z of a vector, .r .g .b .a
// of a colour, .min .max of a range) and read the channel at "now" whenever
// the driver's stamp moved. A parameter with no channel reads its constant.
#include <cstdint>
#include <string>

class ParamDriver {
public:
    virtual ~ParamDriver() = default;
    // The channel of that name, or -1 when there is none. Channels stay
    // valid until the registry's generation moves (tracks added or removed).
    virtual int findChannel(const std::string& name) const = 0;
    // The channel's value at demo time ms.
    virtual float channelValue(int channel, int ms) const = 0;
    // Moves whenever a channel's keys change, so a handle that already read
    // a value at some time knows to read it again.
    virtual std::uint64_t valueStamp() const = 0;
};
