/*
 * Adds padding and measures it again for removal; some is added even to whole blocks, so the last
 * byte always holds the count: 13 bytes become 16, 16 become 24.
 */
#include "padding.h"

std::size_t PaddedSize(std::size_t size)
{
    return (size / kPaddingBlock + 1) * kPaddingBlock;
}

void AppendPadding(std::uint8_t* data, std::size_t size)
{
    const std::size_t padded = PaddedSize(size);
    for (std::size_t i = size; i < padded; ++i) data[i] = std::uint8_t(padded - size);
}

bool UnpaddedSize(const std::uint8_t* data, std::size_t size, std::size_t* unpadded)
{
    const std::uint8_t padding = data[size - 1];
    if (padding == 0 || padding > kPaddingBlock) return false;
    for (std::size_t i = size - padding; i < size; ++i)
        if (data[i] != padding) return false;
    *unpadded = size - padding;
    return true;
}
