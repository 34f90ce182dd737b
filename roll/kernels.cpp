#include "kernels.h"

#include <array>

namespace korvella {
namespace {

#ifdef KORVELLA_AVX2_KERNEL
bool HasAvx2() {
    // The CPU's answer, and the system's: the feature bit counts only if the system saves the
    // vector registers too, which the compiler's runtime checks.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
#endif

std::span<const Kernel> FindKernels() {
#ifdef KORVELLA_AVX2_KERNEL
    static constexpr std::array<Kernel, 2> kWithAvx2{Kernel::kScalar, Kernel::kAvx2};
    if (HasAvx2()) {
        return kWithAvx2;
    }
#endif
    static constexpr std::array<Kernel, 1> kScalarOnly{Kernel::kScalar};
    return kScalarOnly;
}

}  // namespace

std::span<const Kernel> KernelsHere() {
    static const std::span<const Kernel> kernels = FindKernels();
    return kernels;
}

const char* KernelName(Kernel kernel) {
    switch (kernel) {
        case Kernel::kAvx2:
            return "avx2";
        case Kernel::kScalar:
            break;
    }
    return "scalar";
}

Kernel ChosenKernel() {
    return KernelsHere().back();
}

int SuccessCount(std::int16_t dice, RandomSource& source) {
    // Asked once per run: the CPU does not change under the program.
    static const Kernel chosen = ChosenKernel();
    return SuccessCountWith(chosen, dice, source);
}

// The kernel draws from a copy of the engine in registers.
int SuccessCountWith(Kernel kernel, std::int16_t dice, RandomSource& source) {
    return RunKernel(kernel, dice, source.Engine());
}

}  // namespace korvella
