#include "document/ConnexionMemento.h"

#include "document/CCollection.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/COStreamText.h"
#include "platform/framework/Exceptions.h"

namespace tessaro {

ConnexionMemento::ConnexionMemento(ThermoDoc& document)
{
    COStreamText out;
    if (!document.GetCollection().SaveStream(out))
        throw CCustomException(document.GetCollection().GetLastError());
    m_record = QByteArray(out.GetString().GetString());
}

} // namespace tessaro
