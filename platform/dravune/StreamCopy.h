#pragma once
// Copies keyed values from an input stream to an output stream, between encodings too (for
// example a memory snapshot written out as a text file).
namespace tessaro {

class IIStream;
class IOStream;

// Copies every remaining record of the input's current block (the whole input at the top level)
// into the output's current block, nested blocks included; leaves the input's block (ReadKey has
// returned false). Values of a kind the reader does not know are skipped.
void CopyStreamRecords(IIStream& in, IOStream& out);

} // namespace tessaro
