% Statement forms as they turn up in older code: headers in parentheses,
% one-line blocks, cases on the case line, commands with several words and a
% distributed loop inside spmd.
format long g
warning off all
total = 0;
for (k = 1:4)
    total = total + k;
end
while total > 5, total = total - 5; end
if total == 0, disp('zero'), elseif total < 3, disp('small'), else, disp('large'), end
switch class(total)
    case 'double', kind = 1;
    case {'single', 'half'}, kind = 2;
    otherwise, kind = 0;
end
try, value = str2num('3 + 4'); catch, value = NaN; end
try
    error('demo:id', 'failed');
catch problem
    disp(problem.identifier);
end
spmd
    for i = drange(1:8)
        fprintf('%d on %d\n', i, labindex);
    end
end
parfor (j = 1:kind)
    disp(j);
end
