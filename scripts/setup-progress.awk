# apt-get install's lines, told in a few: how many packages come, then every
# 50 downloaded, every 20 unpacked and every 20 set up, and the last of each.
#   apt-get install ... | awk -f setup-progress.awk
# The count is the packages newly installed and those upgraded with them
# ("3 upgraded, 459 newly installed, ..."): dpkg unpacks and sets up both.
# A count apt never gave, or one passed, is the number seen so far.
function tell(count, what, every) {
    if (count > total)
        total = count
    if (count % every == 0 || count == total) {
        print "setup: " count " of " total " " what
        fflush()
    }
}
/ newly installed/ {
    total = 0
    for (i = 1; i < NF; i++)
        if ($(i + 1) == "upgraded," || $(i + 1) == "newly")
            total += $i
    print "setup: " total " packages to download, unpack and set up"
    fflush()
}
/^Get:[0-9]+ / { tell(++got, "downloaded", 50) }
/^Unpacking / { tell(++unpacked, "unpacked", 20) }
/^Setting up / { tell(++done, "set up", 20) }
