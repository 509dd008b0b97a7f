// Builds System Exclusive dump messages the way the dump format defines them,
// independently of the receiver under test.
#pragma once

#include <vector>

namespace sysextest {

using Bytes = std::vector<unsigned char>;

// Each data byte as two bytes, low nibble first.
inline Bytes Nibbles(const Bytes& data)
{
    Bytes out;
    for (unsigned char b : data) {
        out.push_back(b & 0x0F);
        out.push_back(b >> 4);
    }
    return out;
}

// Header, address bytes, nibbled data, the checksum of those bytes modulo 128 and 0xF7.
inline Bytes Message(unsigned char function, const Bytes& address, const Bytes& data, unsigned char channel = 0x30)
{
    Bytes m = {0xF0, 0x42, channel, 0x28, function};
    m.insert(m.end(), address.begin(), address.end());
    const Bytes n = Nibbles(data);
    unsigned sum = 0;
    for (unsigned char b : n)
        sum += b;
    m.insert(m.end(), n.begin(), n.end());
    m.push_back(static_cast<unsigned char>(sum % 128));
    m.push_back(0xF7);
    return m;
}

}  // namespace sysextest
