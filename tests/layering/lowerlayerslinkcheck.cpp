// Nothing to run: building this program is the check.
int main()
{
    return 0;
}
