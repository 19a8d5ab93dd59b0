# Document types, document kinds, entity codes and handler types compared
# with a bare number, for check-boundaries.sh: prints file:line:text of each.
#
# A code is a document type (fileType, a member or a variable; docType;
# GetFileType(); what VgGetFileType... gives), a kind (dimKind; what
# VgGetDimByFileType gives), an entity code (entType, GetEntType()), a
# handler type (ehType; what GetActiveEHType() and GetReservedEHType()
# give), or a name declared as one in the same file (short t =
# model.fileType;). A
# breach is such a code compared with a number, a name compared with a
# named type (VD_DOC_...) and with a number on the same line, or a numbered
# case of a switch over a code. Comments and strings are left out.
function codes(   e, k) {
    e = "fileType|docType|dimKind|entType|ehType|GetFileType\\(\\)|GetEntType\\(\\)" \
        "|GetActiveEHType\\(\\)|GetReservedEHType\\(\\)" \
        "|VgGetFileType[[:alnum:]]*\\([^()]*\\)|VgGetDimByFileType\\([^()]*\\)"
    for (k in names)
        e = e "|" k
    return "(([[:alnum:]_]+(\\.|->))*(" e "))"
}
FNR == 1 {
    delete names
    depth = 0
    inSwitch = -1
}
{
    line = $0
    gsub(/"([^"\\]|\\.)*"/, "\"\"", line)
    gsub(/'([^'\\]|\\.)*'/, "''", line)
    sub(/\/\/.*/, "", line)
    e = codes()
    num = "-?[0-9]+[uUlL]*"
    op = "[[:space:]]*(==|!=|<=|>=|<|>)[[:space:]]*"
    if (match(line, "(short|int|auto|VdDocType)[[:space:]&]+[[:alnum:]_]+[[:space:]]*=[[:space:]]*" e "[[:space:]]*;")) {
        decl = substr(line, RSTART, RLENGTH)
        sub(/[[:space:]]*=.*/, "", decl)
        sub(/.*[[:space:]&]/, "", decl)
        names[decl] = 1
        e = codes()
    }
    bad = line ~ ("(^|[^[:alnum:]_])" e op num "([^[:alnum:]_.]|$)") ||
          line ~ ("(^|[^[:alnum:]_.])" num op "(" e ")([^[:alnum:]_(]|$)")
    if (!bad && match(line, /[[:alnum:]_]+[[:space:]]*[!=]=[[:space:]]*VD_DOC_[A-Z0-9_]+/)) {
        v = substr(line, RSTART, RLENGTH)
        sub(/[[:space:]]*[!=]=.*/, "", v)
        bad = line ~ ("(^|[^[:alnum:]_.>])" v op num "([^[:alnum:]_.]|$)")
    }
    if (inSwitch < 0 && line ~ ("switch[[:space:]]*\\((.*[^[:alnum:]_])?" e "([^[:alnum:]_(]|$)"))
        inSwitch = depth
    if (inSwitch >= 0 && line ~ ("case[[:space:]]+" num "[[:space:]]*:"))
        bad = 1
    opened = gsub(/\{/, "{", line)
    closed = gsub(/\}/, "}", line)
    depth += opened - closed
    if (inSwitch >= 0 && closed > 0 && depth <= inSwitch)
        inSwitch = -1
    if (bad)
        print FILENAME ":" FNR ":" $0
}
