# Function names in the order they first ran. Input: `nm -n -S
# --defined-only` of the program, then the offsets step_trace printed.
# Every name of a function is printed (aliases share an address), once.
# For a string or memory function of the C library, whose variant the CPU
# chooses at start-up, its AVX2, EVEX and AVX-512 siblings follow it, so
# that the order holds on other x86-64 machines too.
FNR == NR {
  if (NF == 4 && $3 ~ /^[TtWi]$/) {
    n++
    start[n] = strtonum("0x" $1); size[n] = strtonum("0x" $2); name[n] = $4
  } else if (NF == 3 && $2 ~ /^[Tt]$/) {
    # The C runtime's start-up objects give no sizes: up to the next one.
    n++
    start[n] = strtonum("0x" $1); size[n] = -1; name[n] = $3
  }
  next
}
FNR == 1 {
  for (i = 1; i <= n; i++)
    if (size[i] < 0) for (j = i + 1; j <= n + 1; j++)
      if (j > n || start[j] > start[i]) { size[i] = j > n ? 1 : start[j] - start[i]; break }
}
function emit(s) {
  if (!(s in done)) { done[s] = 1; print s }
}
function emit_siblings(s,    family, i) {
  if (!match(s, /^__[a-z0-9]+_(avx|evex|sse)/)) return
  family = substr(s, 1, index(substr(s, 3), "_") + 2)
  for (i = 1; i <= n; i++)
    if (index(name[i], family) == 1 && name[i] ~ /_(avx2|avx_|evex|avx512)/) emit(name[i])
}
{
  a = strtonum("0x" $1); lo = 1; hi = n
  while (lo < hi) {
    mid = int((lo + hi + 1) / 2)
    if (start[mid] <= a) lo = mid; else hi = mid - 1
  }
  if (n == 0 || start[lo] > a || a >= start[lo] + size[lo] || (lo in entered)) next
  entered[lo] = 1
  for (i = lo; i >= 1 && start[i] == start[lo]; i--) { emit(name[i]); emit_siblings(name[i]) }
  for (i = lo + 1; i <= n && start[i] == start[lo]; i++) { emit(name[i]); emit_siblings(name[i]) }
}
