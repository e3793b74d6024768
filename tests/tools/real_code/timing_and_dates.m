% Timing a loop and printing dates.
tic;
t0 = clock;
acc = 0;
for k = 1:1e4
    acc = acc + sqrt(k);
end
elapsed = toc;
e2 = etime(clock, t0);
start = tic;
pause(0.01);
inner = toc(start);
stamp = datestr(now, 'yyyy-mm-dd HH:MM:SS');
d = datenum(2020, 1, 15);
[y, mo, da] = datevec(d);
wd = weekday(d);
c = cputime;
fprintf('%s: %.3f s (%.3f, %.3f) %d-%d-%d %d %.1f\n', stamp, elapsed, e2, inner, y, mo, da, wd, c);
