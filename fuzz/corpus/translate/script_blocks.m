x = 1;
if x, y = @(t) t + x; end
for k = 1:2, hold on, end
try
  z = x;
catch
end
save [ab] x
