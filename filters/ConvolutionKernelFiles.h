#pragma once
// The user's own convolution kernels: small text files "<name>.cvk" in the per-user folder
// "Brevold/Calvetro LD/Filters" of the data folder. Line 1 holds the divisor ("%.2f", always with
// a decimal point), lines 2 to 6 the five rows of weights, five integers each, tab-separated.
//
// Kernel names come from the user and name files: MakeKernelFileName turns a name into one safe
// path component (no separators, no "..", no control characters, no leading dots). Files are
// outside input: reading takes at most the first six lines of a small file and checks every field.
// Threads: any; each call stands alone.
#include "platform/dravune/ConvolutionKernel.h"
#include "platform/framework/CString.h"

#include <QString>
#include <QStringList>

namespace tessaro {

// The user kernel folder (created when missing); empty when there is none.
QString GetUserKernelFolder();

// The name as a safe file name (without extension); empty when nothing usable is left.
QString MakeKernelFileName(const QString& name);

// The file of a kernel name in `folder`; empty when the folder or the safe name is empty.
QString UserKernelPath(const QString& folder, const QString& name);

// The kernel names (file names without ".cvk") of the files directly in `folder`, sorted.
QStringList ListUserKernels(const QString& folder);

// Reads a kernel file. Missing divisor or rows keep the values `kernel` starts with (callers start
// from zeros and divisor 1). False (kernel unchanged) when the file cannot be read, is too large,
// or a field is not a number.
bool ReadKernelFile(const QString& path, convolution_kernel& kernel);

// Writes a kernel file in full or not at all. False with a message in `error` on failure.
bool WriteKernelFile(const QString& path, const convolution_kernel& kernel, CString& error);

// The leading number of a text as the standard conversions read it ("12abc" -> 12, "x" -> 0);
// always with "." as the decimal point. Integers are clamped to the 32-bit range.
double LeadingDouble(const QString& text);
int LeadingInt(const QString& text);

} // namespace tessaro
